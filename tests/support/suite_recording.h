// The recording that a test suite plays back: written once for the suite into a folder of its own.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "simulator/rtsp_server.h"

namespace test_support {

struct SuiteRecording {
    std::filesystem::path dir; // the suite's folder, also for the files that its tests write
    bool bWritten = false;

    /** Makes the folder "tavrin-<name>-<process>" in the temporary folder and writes ten seconds of video into it. */
    void write(const std::string& strName)
    {
        dir = std::filesystem::temp_directory_path() / ("tavrin-" + strName + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        bWritten = sim::RtspServer::writeRecording(file(), 10);
    }
    std::string file() const { return (dir / "recording.mp4").string(); }
    void remove() const { std::filesystem::remove_all(dir); }
};

} // namespace test_support
