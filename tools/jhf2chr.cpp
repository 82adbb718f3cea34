// jhf2chr: converts a Hershey .jhf font into a Tracelyne character file.
//   jhf2chr INPUT.jhf OUTPUT.chr
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "JhfToChr.h"

int main(int argc, char** argv) {
    // Exit code 2 marks wrong usage, 1 a failed read, conversion or write, and 0 success.
    if (argc != 3) {
        std::cerr << "usage: jhf2chr INPUT.jhf OUTPUT.chr\n";
        return 2;
    }
    try {
        // Binary mode hands the file's bytes, line endings included, to JhfToChr unchanged.
        std::ifstream input(argv[1], std::ios::binary);
        if (!input)
            throw std::runtime_error("cannot open " + std::string(argv[1]));
        std::ostringstream jhf;
        jhf << input.rdbuf();
        // Only the file name, without its directory, becomes the source name.
        const std::string name = std::filesystem::path(argv[1]).filename().string();
        const std::string chr = JhfToChr(jhf.str(), name);
        std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
        output << chr;
        // Flushing before the check makes a failed write surface here instead of passing unnoticed
        // at close.
        if (!output.flush())
            throw std::runtime_error("cannot write " + std::string(argv[2]));
    } catch (const std::exception& error) {
        std::cerr << "jhf2chr: " << argv[1] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
