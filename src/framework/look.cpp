#include "framework/look.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QProxyStyle>
#include <QVariant>
#include <QWidget>
#include <array>
#include <functional>

namespace tandrel {
namespace {

constexpr QRgb kDeepGreen = 0x1f4d3a;
constexpr QRgb kGreen = 0x2e7d56;
constexpr QRgb kGold = 0xf2b035;
constexpr QRgb kInk = 0x1f2a25;
constexpr QRgb kFaintInk = 0x7c8781;
constexpr QRgb kWindow = 0xf3f5f2;
constexpr QRgb kWhite = 0xffffff;

struct ToneColours {
  QRgb ink;
  QRgb paper;
};
constexpr std::array<ToneColours, 4> kTones = {
    {{kInk, 0xe6eae6}, {0x17603c, 0xdcf0e2}, {0x7a4e00, 0xfdf0cf}, {0xa11d1d, 0xfbe0de}}};

constexpr std::array kRoleNames = {"banner", "title",  "heading", "note",     "warning", "bar",     "primary",
                                   "menu",   "status", "notice",  "untitled", "card",    "backdrop"};

constexpr char kStyleSheet[] = R"(
  [role=backdrop] { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #dfe8e0, stop: 1 #bfd2c4); }
  [role=card] { background: #f3f5f2; border: 1px solid #1f4d3a; }
  [role=banner] { background: #1f4d3a; }
  [role=banner] QLabel { color: #cfe3d7; }
  QLabel[role=title], [role=banner] QLabel[role=title] { color: white; font-size: 13pt; font-weight: bold; }
  [role=heading] { color: #1f4d3a; font-weight: bold; }
  [role=note] { color: #66726b; }
  [role=warning] { color: #a11d1d; font-weight: bold; }
  [role=bar] { background: #e8ece7; border-top: 1px solid #d3d9d3; }
  [role=status] { border-radius: 4px; padding: 5px 10px; font-weight: bold; }
  QLabel[role=notice] { background: #fdf0cf; color: #7a4e00; border: 1px solid #f2b035; padding: 5px 16px; }

  QGroupBox { background: white; border: 1px solid #d3d9d3; border-radius: 6px; padding-top: 24px; font-weight: bold; }
  QGroupBox[role=untitled] { padding-top: 0; }
  QGroupBox::title { subcontrol-origin: padding; left: 12px; top: 10px; color: #1f4d3a; }

  QPushButton { background: white; border: 1px solid #b9c3bb; border-radius: 4px; padding: 5px 12px; }
  QMessageBox QPushButton { min-width: 56px; }
  QPushButton:hover { background: #eef6f0; border-color: #2e7d56; }
  QPushButton:focus { border-color: #2e7d56; background: #e3f1e8; outline: none; }
  QPushButton:pressed { background: #cfe6d8; }
  QPushButton[role=menu] { padding: 9px 14px; text-align: left; }
  QPushButton[role=primary] { background: #2e7d56; border-color: #276b49; color: white; font-weight: bold; }
  QPushButton[role=primary]:hover, QPushButton[role=primary]:focus { background: #1f6543; border-color: #12301f; }
  QPushButton:disabled, QPushButton[role=primary]:disabled {
    background: #eef0ed; border-color: #d9ded9; color: #98a29b; }

  QLineEdit { background: white; border: 1px solid #b9c3bb; border-radius: 3px; padding: 3px 4px; }
  QLineEdit:focus { border-color: #2e7d56; }
  QLineEdit:read-only, QLineEdit:disabled { background: #f3f5f2; border-color: #d9ded9; }
  QComboBox QAbstractItemView::item { padding: 4px; }
  QComboBox QAbstractItemView::item:selected { background: #2e7d56; color: white; }
  QPlainTextEdit:disabled, QListWidget:disabled { background: transparent; }

  QTabWidget::pane { border: none; border-top: 1px solid #d3d9d3; top: -1px; }
  QTabBar::tab { padding: 7px 16px; border-bottom: 3px solid transparent; color: #55615a; }
  QTabBar::tab:selected { border-bottom-color: #2e7d56; color: #12301f; }
  QTabBar::tab:hover, QTabBar::tab:focus { background: #e8ece7; }

  QTableView { border: 1px solid #d3d9d3; gridline-color: #e8ece7; }
  QHeaderView::section { background: #e8ece7; color: #1f4d3a; border: none; border-right: 1px solid #d9ded9;
                         border-bottom: 1px solid #c5cdc6; padding: 4px 5px; }
)";

struct Sign {
  QStyle::StandardPixmap use;
  QRgb colour;
  const char* mark;
};
constexpr Sign kSigns[] = {{QStyle::SP_MessageBoxInformation, kGreen, "i"},
                           {QStyle::SP_MessageBoxQuestion, kGreen, "?"},
                           {QStyle::SP_MessageBoxWarning, 0xd9920f, "!"},
                           {QStyle::SP_MessageBoxCritical, 0xb3261e, "×"}};

// `paint` draws on a square from -50 to 50.
QIcon DrawnIcon(const std::function<void(QPainter&)>& paint) {
  QIcon icon;
  for (const int size : {32, 64, 128}) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setWindow(-50, -50, 100, 100);
    painter.setPen(Qt::NoPen);
    paint(painter);
    painter.end();
    icon.addPixmap(picture);
  }
  return icon;
}

void PaintSign(QPainter& painter, const Sign& sign) {
  const QRect disc(-42, -42, 84, 84);
  painter.setBrush(QColor(sign.colour));
  painter.drawEllipse(disc);
  QFont font = painter.font();
  font.setPixelSize(60);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(disc, Qt::AlignCenter, sign.mark);
}

class Style : public QProxyStyle {
 public:
  Style() : QProxyStyle("Fusion") {}

  QIcon standardIcon(StandardPixmap use, const QStyleOption* option, const QWidget* widget) const override {
    for (const Sign& sign : kSigns) {
      if (sign.use == use) return DrawnIcon([&](QPainter& painter) { PaintSign(painter, sign); });
    }
    return QProxyStyle::standardIcon(use, option, widget);
  }

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_LayoutHorizontalSpacing || metric == PM_LayoutVerticalSpacing) return kGap;
    if (metric >= PM_LayoutLeftMargin && metric <= PM_LayoutBottomMargin) return kMargin - 2;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* result) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    if (hint == SH_ComboBox_Popup || hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
    if (hint == SH_ComboBox_AllowWheelScrolling) return 0;  // Scrolling a page must not change a setting.
    return QProxyStyle::styleHint(hint, option, widget, result);
  }
};

QPalette Palette() {
  QPalette palette(QColor{kWhite}, QColor{kWindow});
  palette.setColor(QPalette::Base, kWhite);
  palette.setColor(QPalette::AlternateBase, QRgb{0xf8faf7});
  palette.setColor(QPalette::Highlight, kGreen);
  palette.setColor(QPalette::HighlightedText, kWhite);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(role, kInk);
    palette.setColor(QPalette::Disabled, role, kFaintInk);
  }
  palette.setColor(QPalette::Disabled, QPalette::Base, kWindow);
  palette.setColor(QPalette::Disabled, QPalette::Button, kWindow);
  return palette;
}

void PaintProgramIcon(QPainter& painter) {
  painter.setBrush(QColor(kGreen));
  painter.drawRoundedRect(-50, -50, 100, 100, 22, 22);
  painter.setBrush(QColor(kGold));
  painter.drawEllipse(QPoint(), 20, 20);
  painter.setBrush(QColor(kDeepGreen));
  for (int pip = 0; pip < 6; ++pip) {
    painter.drawEllipse(QPointF(10.5, 0), 4, 2.2);
    painter.rotate(60);
  }
  for (int arrow = 0; arrow < 2; ++arrow) {
    painter.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(-33, -33, 66, 66, 20 * 16, 125 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygon({{20, -10}, {42, -17}, {35, 3}}));
    painter.rotate(180);
  }
}

}  // namespace

void ApplyLook(QApplication& application) {
  QApplication::setStyle(new Style);
  QApplication::setPalette(Palette());
  QApplication::setFont(QFont(QStringList{"Lato", "DejaVu Sans"}, 10));
  QApplication::setWindowIcon(ProgramIcon());
  application.setStyleSheet(kStyleSheet);
}

void SetRole(QWidget& widget, Role role) {
  widget.setProperty("role", kRoleNames.at(static_cast<size_t>(role)));
  widget.setAttribute(Qt::WA_StyledBackground);
  if (!widget.testAttribute(Qt::WA_WState_Polished)) return;
  widget.style()->unpolish(&widget);
  widget.style()->polish(&widget);
}

void SetTone(QWidget& widget, Tone tone) {
  const auto sheet = QString("color: %1; background: %2").arg(InkOf(tone).name(), PaperOf(tone).name());
  if (sheet != widget.styleSheet()) widget.setStyleSheet(sheet);
}

QColor InkOf(Tone tone) { return kTones.at(static_cast<size_t>(tone)).ink; }
QColor PaperOf(Tone tone) { return kTones.at(static_cast<size_t>(tone)).paper; }

QIcon ProgramIcon() { return DrawnIcon(PaintProgramIcon); }

}  // namespace tandrel
