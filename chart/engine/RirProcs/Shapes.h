#pragma once

// Included through chart/engine/RirProcs.h only.
