// What an ordinary player makes of a file that a test wrote.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace test_support {

/** The standard output of a shell command. */
inline std::string run(const std::string& strCommand)
{
    std::string strOut;
    if (FILE* pipe = popen(strCommand.c_str(), "r")) {
        std::array<char, 256> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe))
            strOut += buffer.data();
        pclose(pipe);
    }
    return strOut;
}

/** The video frames of a file as an ordinary player reads them; 0 when it cannot be read. */
inline int frameCount(const std::string& strPath)
{
    return std::atoi(
        run("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 '" +
            strPath + "'")
            .c_str());
}

} // namespace test_support
