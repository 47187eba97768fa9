// The program's look: colours, spacing and icon. It is settled here, and screens inherit it through the base controls.
#pragma once

class QApplication;
class QColor;
class QIcon;
class QWidget;

namespace tandrel {

// Distances in pixels: between neighbouring controls, and between groups or to a window's edge.
constexpr int kGap = 8;
constexpr int kMargin = 14;

// What a row or a status should tell at a glance.
enum class Tone { kPlain, kGood, kBusy, kBad };

// The part that a widget plays, where that changes how it is drawn.
enum class Role {
  kBanner,
  kTitle,
  kHeading,
  kNote,
  kWarning,
  kButtonBar,
  kPrimary,
  kMenu,
  kStatus,
  kNotice,
  kUntitled,
  kCard,
  kBackdrop
};

void ApplyLook(QApplication& application);

void SetRole(QWidget& widget, Role role);
// Colours a label whose role is kStatus.
void SetTone(QWidget& widget, Tone tone);

QColor InkOf(Tone tone);
QColor PaperOf(Tone tone);

// A cut fruit between two arrows that chase each other.
QIcon ProgramIcon();

}  // namespace tandrel
