// The frame disk tree. Paths keep the system's own form ("C:\V_FRAME\...");
// the platform layer maps them onto the host when files are opened.
#pragma once

#include <cstdint>
#include <string>

// Root of the frame disk tree, with its final separator. Set during program
// initialisation and only read afterwards.
extern std::string gFileSystemRoot;

// Makes every missing directory along gFileSystemRoot, so that a fresh frame
// disk can take the logs and dumps. 0 on success, else the host's error code.
uint32_t createFileSystemRoot();
