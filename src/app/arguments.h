// The arguments the program knows, in one table, and what it does with the
// rest: "--help" (or "-h") prints the usage and ends with status 0; an
// argument it does not know is refused with one line naming it and the hint
// to "--help", status 2. Both happen before anything else, so no window
// opens and no file is touched.
//
// Each row of kKnownArguments is one argument: its name, the value that
// follows it (nullptr for none), how it is found, and one line for the
// usage, which is made from the table (then the keys and the files). A new
// argument is one new row. How they are found:
//   Inside  anywhere on the line, also inside a longer word, in exactly these
//           letters: "-editor" and "-loop", as the modes have always been
//           found (command_line.h); an argument holding one is never refused;
//   Whole   an argument of exactly this name; the next arguments are its
//           values whatever they hold (a file named "-x.mp4" is only a
//           name), one for each word of `value` ("DIR MUSIC": two).
// What an option's value must look like is for its own reader to say
// (capture_options.h). Pure functions, any thread; answerCommandLine writes
// to standard output or error.
#pragma once
#include <cstddef>
#include <string>

enum class ArgumentMatch { Inside, Whole };

struct KnownArgument {
    const char* name;
    const char* value;  // as the usage shows it ("FILE"), nullptr for a switch
    ArgumentMatch match;
    const char* help;
};

extern const KnownArgument kKnownArguments[];
extern const size_t kKnownArgumentCount;

enum class ArgumentVerdict { Run, Help, Unknown };

struct ArgumentCheck {
    ArgumentVerdict verdict;
    std::string unknown;  // the first argument not known, for Unknown
};

ArgumentCheck checkArguments(int argc, const char* const* argv);
// The whole "--help" text: modes, options, keys, files.
std::string usageText();
// -1 when the program goes on; otherwise the exit status, after the usage
// (standard output) or the one-line refusal (standard error) was written.
int answerCommandLine(int argc, const char* const* argv);
