#pragma once

#include <cstddef>

// A file of the resources/ folder compiled into the program (forms, pictures, cursors).
struct EmbeddedResource {
    const char* name; // path below resources/, e.g. "forms/TfrmMainWindow.form"
    const unsigned char* data;
    std::size_t size;
};

// The resource of that exact name, or nullptr.
const EmbeddedResource* FindEmbeddedResource(const char* name);

// Every embedded resource; the list ends with an entry whose name is nullptr.
const EmbeddedResource* EmbeddedResources();
