// The root of the frame disk tree in the system's own path form
// ("C:\V_FRAME\boot1\"), below every layer that writes logs, dumps or files.
#pragma once

#include <cstdint>
#include <string>

// With its final separator. Set during program initialisation and only read
// afterwards.
extern std::string gFileSystemRoot;

// Makes every missing directory along gFileSystemRoot, so that a fresh frame
// disk can take the logs and dumps. 0 on success, else the host's error code.
uint32_t createFileSystemRoot();
