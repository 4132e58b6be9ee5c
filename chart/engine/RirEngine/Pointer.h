#pragma once

// Included through chart/engine/RirEngine.h only.
