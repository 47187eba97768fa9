/*
 * Builds four windows on one frame. The Splash constructor lays out the banner and a hidden group
 * of facts, ShowAppInfo fills and reveals that group, and each derived window adds its own rows
 * and buttons below. The start-up splash reveals the facts only at Proceed, the others at once.
 * The logon dialog leaves its outcome in the Logon object, while the update dialog answers by
 * being accepted or cancelled.
 */
#include "desktop/splash.h"

#include <fmt/format.h>

#include <QBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>

#include "framework/look.h"
#include "framework/panel.h"
#include "framework/qt_text.h"
#include "shell/installation.h"
#include "shell/logon.h"
#include "shell/version.h"
#include "shell/version_check.h"

namespace tandrel {
namespace {

constexpr std::chrono::seconds kSplashDelay{4};
constexpr int kWidth = 560;
constexpr int kIconSize = 56;

QLabel* Picture(const QIcon& icon, int size) {
  QLabel* label = Label();
  label->setPixmap(icon.pixmap(size));
  label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return label;
}

void AddFacts(Group& group, const std::vector<std::pair<std::string_view, std::string>>& facts) {
  for (const auto& [caption, value] : facts) group.AddRow(caption, {ReadOnlyBox(value)});
}

TextBox* CapitalsBox(int length) {
  auto* box = new TextBox(length);
  box->SetUpperCase();
  box->SetWidthInCharacters(16);
  return box;
}

}  // namespace

Splash::Splash(Desktop& desktop, std::string_view name, std::string_view caption)
    : Form(desktop, name, caption), name_line_(Label()), app_info_(new Group) {
  setWindowFlag(Qt::FramelessWindowHint);
  HideBanner();
  DrawOwnBorder();
  // The window follows its contents, so it grows by itself when hidden parts are shown.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  SetRole(*name_line_, Role::kTitle);
  QWidget* head = Beside({Picture(ProgramIcon(), kIconSize), name_line_, nullptr});
  SetRole(*head, Role::kBanner);
  head->layout()->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  head->layout()->setSpacing(kMargin);
  head->setMinimumWidth(kWidth);
  // A layout puts its menu bar above the contents and outside the margins, which lets the banner
  // run from edge to edge.
  layout()->setMenuBar(head);
  // Holds the body at full width even while the group of facts is hidden.
  body().addStrut(kWidth);
  body().addWidget(app_info_);
  app_info_->hide();
}

void Splash::ShowAppInfo(bool with_licensee) {
  const Installation& app = installation();
  const std::string licensee = with_licensee ? " - Licensed to " + app.licensee.RegisteredName : "";
  name_line_->setText(ToQt(fmt::format("{} {}{}", kAppName, kSeasonYear, licensee)));
  // Rows are added, not replaced, so a window may call this only once. The user stays empty while
  // there is no login, as at the first logon.
  AddFacts(*app_info_, {{"Current Version:", app.licensee.Version},
                        {"Current Data Version:", app.licensee.DataVersion},
                        {"Current Version Date:", app.licensee.DateVer.Shown()},
                        {"Update Date:", app.licensee.DateUpd.Shown()},
                        {"Program Path:", app.app_dir},
                        {"Data Path:", app.data_dir},
                        {"User:", app.login ? app.login->UserName : ""}});
  app_info_->show();
}

StartUpSplash::StartUpSplash(Desktop& desktop)
    : Splash(desktop, "SPLASH", kAppName), wait_line_(Label("Setting up internal data arrays...")) {
  setWindowFlag(Qt::WindowStaysOnTopHint);
  body().addWidget(wait_line_);
  SetDefaultButton(AddCancelButton("OK"));
  // The timer fires once. After a Proceed that comes later than that, the splash stays until its
  // OK button or ReleaseSplash closes it. With `this` as the context, a splash closed sooner takes
  // the timer with it.
  QTimer::singleShot(kSplashDelay, this, [this] {
    if (proceed_) Release();
  });
}

void StartUpSplash::Proceed() {
  proceed_ = true;
  wait_line_->hide();
  ShowAppInfo(/*with_licensee=*/true);
  // The layout would otherwise be redone in a later event, and Centre would reckon with the size
  // from before the facts appeared.
  layout()->activate();
  Centre();
}

AboutBox::AboutBox(Desktop& desktop) : Splash(desktop, "SPLASH", fmt::format("About {}", kAppName)) {
  ShowAppInfo(/*with_licensee=*/true);
  SetDefaultButton(AddCancelButton("OK"));
}

LogonDialog::LogonDialog(Desktop& desktop, Logon& logon)
    : Splash(desktop, "csplash", "Logon"), logon_(logon), user_name_(CapitalsBox(10)), password_(CapitalsBox(11)) {
  ShowAppInfo(/*with_licensee=*/false);
  auto* group = new Group("Please enter your Name and Password:");
  group->AddRow("User Name:", {user_name_});
  group->AddRow("Password:", {password_});
  body().addWidget(group);
  SetDefaultButton(AddButton("Proceed", [this] { Attempt(); }));
  AddCancelButton();

  password_->SetMasked();
  user_name_->SetText(logon.ProposedUser());
  // With a name proposed, only the password is left to type.
  Focus(user_name_->Text().empty() ? *user_name_ : *password_);
}

void LogonDialog::Attempt() {
  logon_.Attempt(user_name_->Text(), password_->Text());
  // Over does not mean logged on: the dialog closes either way, and the caller has to ask the
  // Logon object. Until then the name stays, the password is cleared and the operator tries again.
  if (logon_.IsOver()) return accept();
  password_->SetText({});
  Focus(*password_);
}

void LogonDialog::keyPressEvent(QKeyEvent* event) {
  // TextBox lets Enter pass to its parents, so it arrives here. In the name box it must not go on
  // to the default button, which would attempt a logon before the password is typed.
  if (IsEnter(*event) && focusWidget() == user_name_) return Focus(*password_);
  Form::keyPressEvent(event);
}

UpdateDialog::UpdateDialog(Desktop& desktop) : Splash(desktop, "csplash", "Update") {
  ShowAppInfo(/*with_licensee=*/false);
  auto* group = new Group;
  QLabel* notice = Label(UpdateNotice(installation().licensee));
  notice->setWordWrap(true);
  group->Add(Beside({Picture(style()->standardIcon(QStyle::SP_MessageBoxWarning), 32), notice}));
  // These come from constants of the running program, the facts above from the installation's own
  // record, so the operator sees new against current.
  AddFacts(*group, {{"New Version:", std::string(kAppVersion)},
                    {"New Data Version:", std::string(kDataVersion)},
                    {"New Version Date:", VersionDate().Shown()}});
  body().addWidget(group);
  AddToLeftOfBar(Heading("Do you wish to proceed with the update?"));
  SetDefaultButton(AddButton("Proceed", [this] { accept(); }));
  AddCancelButton();
}

}  // namespace tandrel
