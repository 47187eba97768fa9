// An operator who notes what is shown and answers from a script.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/operator.h"

namespace tandrel {

class TestOperator : public Operator {
 public:
  Answer Show(const MessageBox& box) override {
    boxes.push_back(box);
    if (box.Buttons() == MB_OK || answers.empty()) return box.Declined();
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowWaitMessage(std::string_view text, bool /*stays*/) override {
    if (!text.empty()) wait_messages.emplace_back(text);
  }
  void Bell() override { ++bells; }
  void Pump() override {
    if (during_pump) during_pump();
  }
  bool IsQuitting() override { return quitting; }

  // The texts of the boxes shown so far.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const MessageBox& box : boxes) texts.push_back(box.text);
    return texts;
  }

  std::deque<Answer> answers;  // to the next questions; a question beyond them is declined
  std::function<void()> during_pump;
  bool quitting = false;

  std::vector<MessageBox> boxes;
  std::vector<std::string> wait_messages;
  int bells = 0;
};

}  // namespace tandrel
