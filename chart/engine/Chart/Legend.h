#pragma once

// Included through chart/engine/Chart.h only.
