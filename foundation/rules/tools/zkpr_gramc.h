// The grammar compiler's work on one grammar text, for the program and for
// its fuzz target (which builds zkpr_gramc.cpp with ZKPR_GRAMC_NO_MAIN).
#pragma once

#include <iosfwd>
#include <string>

// Reads the grammar text (name: how messages name it) and writes the C++
// source that defines VARIABLE into source; a grammar that is refused gives
// false and error ("name:line: what"). stats, when given, takes the tables'
// counts.
bool ZkprCompileGrammar(std::istream& in, const std::string& name, const std::string& variable, std::string& source,
                        std::string& error, std::ostream* stats);
