// How long a screen takes to open and paint on a long message log, against a short one, and in how much memory.
#pragma once

#include <memory>

#include "benchmarks/bench.h"

namespace tandrel {

class Desktop;
class Form;

// `make` returns the screen, not yet shown. Its first grid must show rows of MsgLog.
std::vector<Figure> MeasureOpening(const std::string& screen,
                                   const std::function<std::unique_ptr<Form>(Desktop&)>& make);

}  // namespace tandrel
