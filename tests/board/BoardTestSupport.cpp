#include "board/BoardTestSupport.h"

#include <fstream>
#include <sstream>

std::vector<PerftCase> loadPerftFile(const std::string& name) {
    std::vector<PerftCase> cases;
    std::ifstream in(std::string(VARDEK_TEST_DATA) + "/" + name);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t semi = line.find(';');
        if (line.size() < 2 || semi == std::string::npos) continue;
        PerftCase c;
        c.fen = line.substr(0, semi);
        std::istringstream rest(line.substr(semi));
        std::string token;
        while (rest >> token) {
            if (token.size() >= 3 && token[0] == ';' && token[1] == 'D') {
                unsigned long long count = 0;
                rest >> count;
                c.counts.push_back(count);
            }
        }
        cases.push_back(c);
    }
    return cases;
}
