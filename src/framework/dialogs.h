// The small modal dialogs that screens share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tandrel {

class Button;
class Desktop;
class Operator;

// Asks for one value and returns it as typed, or nothing after Cancel. A prompt that speaks of a password masks it.
std::optional<std::string> Confirm(Desktop& desktop, std::string_view title, std::string_view prompt,
                                   std::string_view default_text = {});

// Asks for the key of a record to find, and returns it as typed, or nothing after Cancel.
std::optional<std::string> AskKey(Desktop& desktop, std::string_view title);

// Has a new password typed a second time, and tells the operator whether the two agree.
bool ConfirmPassword(Desktop& desktop, std::string_view password);

// A "?" button, for a note that is too long to stand beside its field.
Button* NoteButton(Operator& person, std::string note);

}  // namespace tandrel
