/*
 * Shows the pages of a report in a modal window with buttons to turn, zoom and print. The buttons
 * change the page or zoom index through Turn and Zoom, which keep it in range and pass both to the
 * Paper widget. Paper repaints itself with ReportPages::Paint. The Print button hands the same
 * pages to the function given by the caller, so they are not laid out again.
 */
#include "framework/report_preview.h"

#include <fmt/format.h>

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "framework/desktop.h"
#include "framework/panel.h"
#include "framework/qt_text.h"

namespace tandrel {
namespace {

constexpr int kZooms[] = {50, 75, 100, 125, 150, 200};  // per cent
// An index into kZooms, not a percentage: entry 2 is 100.
constexpr int kLifeSize = 2;
// Page units are 1/300 inch and the screen is taken as 96 pixels an inch. An upright A4 page at
// 100 per cent is thus 794 by 1123 pixels.
constexpr double kPixelsAUnit = 96.0 / 300;
constexpr int kScrollBarRoom = 24;
constexpr QSize kWindowSize(1200, 860);

// Refers to the pages without owning them, so they must outlive its last painting.
class Paper : public QWidget {
 public:
  explicit Paper(const ReportPages& pages) : pages_(pages) {}

  QSize SizeAt(int zoom) const { return pages_.PaperSize() * (kPixelsAUnit * zoom / 100); }

  void Show(int page, int zoom) {
    page_ = page;
    setFixedSize(SizeAt(zoom));
    // A turn at the same zoom leaves the size as it was, so the repaint has to be asked for.
    update();
  }

 private:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    pages_.Paint(painter, page_, size());
  }

  const ReportPages& pages_;
  int page_ = 0;
};

class Preview : public Form {
 public:
  // The caption reads the title before `pages` is moved from, because the base class is
  // initialized first.
  Preview(Desktop& desktop, ReportPages pages, PrintPages print)
      : Form(desktop, "preview", fmt::format("Preview: {}", pages.layout().title)),
        pages_(std::move(pages)),
        last_page_(pages_.count() - 1),
        paper_(new Paper(pages_)) {
    setModal(true);
    HideBanner();
    desk_->setWidget(paper_);
    desk_->setAlignment(Qt::AlignCenter);
    desk_->viewport()->setStyleSheet("QScrollArea > QWidget { background: #8a949c; }");
    body().setContentsMargins({});
    body().addWidget(desk_);

    AddToLeftOfBar(Beside({new Button("&First", [this] { Turn(0); }), new Button("Pr&ior", [this] { Turn(page_ - 1); }),
                           new Button("&Next", [this] { Turn(page_ + 1); }),
                           new Button("&Last", [this] { Turn(last_page_); }), place_}));
    AddButton("Zoom &Out", [this] { Zoom(-1); });
    AddButton("&Zoom In", [this] { Zoom(+1); });
    AddButton("&Print", [this, &desktop, print] { print(desktop, pages_); });
    AddCloseButton();
    // Must come before the zoom is chosen, which depends on the real width. A landscape page is
    // 1123 pixels wide at 100 per cent; in a window of 1024 it drops to 75 per cent, or 842.
    ResizeWithinScreen(kWindowSize);
    while (zoom_ > 0 && paper_->SizeAt(kZooms[zoom_]).width() > width() - kScrollBarRoom) --zoom_;
    Turn(0);
  }

 private:
  void Turn(int page) {
    // Prior on the first page asks for -1 and gets 0, and Next on the last page stays there.
    page_ = std::clamp(page, 0, last_page_);
    place_->setText(ToQt(fmt::format("Page {} of {}", page_ + 1, last_page_ + 1)));
    paper_->Show(page_, kZooms[zoom_]);
    desk_->verticalScrollBar()->setValue(0);
  }

  void Zoom(int steps) {
    zoom_ = std::clamp<int>(zoom_ + steps, 0, std::size(kZooms) - 1);
    paper_->Show(page_, kZooms[zoom_]);
  }

  // Declared before last_page_ and paper_, whose initializers read it.
  ReportPages pages_;
  int last_page_;
  int page_ = 0;
  int zoom_ = kLifeSize;
  Paper* paper_;
  QScrollArea* desk_ = new QScrollArea;
  QLabel* place_ = Label();
};

}  // namespace

void ShowPreview(Desktop& desktop, ReportPages pages, PrintPages print) {
  desktop.Open<Preview>(std::move(pages), print);
}

}  // namespace tandrel
