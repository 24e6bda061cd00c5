#pragma once
// Saves of the program's files that stop part-way, in a child process, as a kill or another
// copy of the program would stop them (foundation/SafeFile.h). The file must be one that is
// saved in place (it has a second hard link, or its folder may not be written).

#include <chrono>
#include <string>

// Saves text over fileName in a child process that is killed at a step of the save in place
// (step > 0: 1 and 2 leave the old text marked, 3 and 4 the new one), or after the given time
// (step 0).
void SaveAndKill(const std::string& fileName, const std::string& text, int step,
                 std::chrono::microseconds after = {});
