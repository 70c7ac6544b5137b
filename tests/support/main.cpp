// Runs the tests in a fresh working directory, which is removed unless one of them fails.

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "sanitizer_options.h"

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);

    std::string directory = std::filesystem::temp_directory_path().string() + "/tavrin-test-" + std::string(6, 'X');
    if (!mkdtemp(directory.data())) {
        std::cerr << "cannot create " << directory << '\n';
        return EXIT_FAILURE;
    }
    std::filesystem::current_path(directory);

    const int result = RUN_ALL_TESTS();
    if (result == 0)
        std::filesystem::remove_all(directory);
    else
        std::cerr << "the test's files are in " << directory << '\n';
    return result;
}
