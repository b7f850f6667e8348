#pragma once
// An operation's own technology parameter, noted before the add-in changes its number, and
// its put-back.
#include "korven/host_error.h"
#include "korven/technology.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>

namespace olvek {

struct NotedParameter {
    int32_t number = 0;
    // 0 when the host gives the parameter no type: the value's own type then counts.
    int32_t type = 0;
    std::string caption;
    korven::Variant value;
    bool hidden = false;
};

// What the parameter of that number is now; raises when it cannot be read.
NotedParameter NoteParameter(korven::ITechnologyParameter &parameter, int32_t number);

// Gives the number its noted parameter back from whatever it holds now, a refused attempt
// made once more. Should the own value still not go in, the number is cleared rather than left
// holding another value as if it were the operation's; the refusal goes to steps.
void PutBackParameter(korven::EveryStep &steps, korven::ITechnology &technology,
                      const NotedParameter &n);

} // namespace olvek
