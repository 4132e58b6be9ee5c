#pragma once

// Registers the tree view, list view, date-time picker and splitter with the class registry.
void RegisterViewControlClasses();
