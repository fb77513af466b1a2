/*
 * Fills a frame once, in its constructor, with fixed sample texts and values; no handler is
 * attached here, so nothing in this code reacts to the controls. Containers and a few single
 * controls are members, while controls created in the constructor body are owned by vectors of
 * unique_ptr and placed through raw pointers. A control gets its parent when it is constructed and
 * its cell later through addToCell. At the end setClient and addExtension attach the two outer
 * canvases to the frame.
 */
#include "DemoFrame.h"

namespace {

// Shared by the client canvas and the time display, so the display blends into its surroundings.
const IColor canvasBlue(63, 63, 127);

}  // namespace

// Members are constructed in the order the header declares them, not the order written here. A
// container must therefore stay declared before the controls that name it as parent, as client_ is
// before transportSet_.
DemoFrame::DemoFrame()
    : IFrameWindow(15000, IWindow::desktopWindow(), nullptr, IRectangle(IPoint(100, 100), ISize(1000, 300)),
                   IFrameWindow::defaultStyle() | IFrameWindow::icon, "Orvella"),
      menuBar_(15001, this),
      accelerator_(15001, this),
      toolBar_(15250, this),
      client_(15905, this, this),
      transportSet_(15751, &client_, &client_),
      zoomSet_(15770, &client_, &client_),
      timeGroup_(15791, &client_, &client_),
      timeText_(15780, &timeGroup_, &timeGroup_),
      timeGrid_(15781, &client_, &client_),
      panel_(15952, &client_, &client_),
      infoBar_(16100, this, this),
      meter_(16101, &infoBar_, &infoBar_) {
  const unsigned long tools[] = {15251, 15252, 15253, 15254, 15260, 15261, 15262};
  for (unsigned long id : tools) {
    toolButtons_.push_back(std::make_unique<IToolBarButton>(id, &toolBar_, &toolBar_));
    // The flag is true for the first id of each consecutive run: 15251 to 15254 and 15260 to
    // 15262.
    toolBar_.addAsLast(toolButtons_.back().get(), id == 15251 || id == 15260);
  }
  toolBar_.enableDragDrop(false);

  transportSet_.setDeckOrientation(ISetCanvas::horizontalDecks).setDeckCount(2).setPackType(ISetCanvas::packExpanded);
  // Ids follow the set's own 15751: bitmap 1 gives 15752 and bitmap 10 gives 15761.
  for (unsigned long bitmap = 1; bitmap <= 10; ++bitmap)
    transportButtons_.push_back(std::make_unique<IGraphicPushButton>(15751 + bitmap, &transportSet_, &transportSet_,
                                                                     bitmap, IRectangle(IPoint(0, 0), ISize(18, 20))));
  // Index 0 is id 15752, which the demo test expects to find disabled; index 2 is 15754.
  transportButtons_[0]->disable();
  transportButtons_[2]->disable();
  zoomSet_.setDeckOrientation(ISetCanvas::horizontalDecks).setDeckCount(2).setPackType(ISetCanvas::packExpanded);
  // Bitmaps continue at 11, so the base is 15760 here: the ids run from 15771 to 15776, just after
  // the set's 15770.
  for (unsigned long bitmap = 11; bitmap <= 16; ++bitmap)
    zoomButtons_.push_back(std::make_unique<IGraphicPushButton>(15760 + bitmap, &zoomSet_, &zoomSet_, bitmap,
                                                                IRectangle(IPoint(0, 0), ISize(18, 20))));

  timeGroup_.setText("Time").setMargin(ISize(1, 1)).setPackType(ISetCanvas::packExpanded);
  timeGroup_.setFont(IFont("WarpSans", 9));
  timeGroup_.setForegroundColor(IColor::white());
  timeGroup_.setMinimumSize(ISize(150, 66));
  timeText_.setText("0:00:00").setAlignment(IStaticText::centerCenter);
  timeText_.setFont(IFont("Helv", 16));
  timeText_.setBackgroundColor(canvasBlue).setForegroundColor(IColor::white());
  timeText_.setMinimumSize(ISize(146, 40));

  timeGrid_.setFont(IFont("WarpSans", 9));
  const char* labels[] = {"Begin", "End", "Length", "Sel", "View"};
  for (int i = 0; i < 5; ++i) {
    auto label = std::make_unique<IStaticText>(15782 + i, &timeGrid_, &timeGrid_);
    label->setText(labels[i]);
    label->setForegroundColor(IColor::white());
    // Cells are given as column, row. The first three labels head columns 2 to 4 in row 1; "Sel"
    // (i = 3) goes to column 1, row 2 and "View" (i = 4) to column 1, row 3.
    if (i < 3) timeGrid_.addToCell(label.get(), 2 + i, 1);
    else {
      label->setAlignment(IStaticText::centerLeft);
      timeGrid_.addToCell(label.get(), 1, i - 1);
    }
    // The move empties label, so it comes after the last use; the window itself stays put and the
    // pointer given to the grid remains valid.
    gridWindows_.push_back(std::move(label));
  }
  for (int row = 2; row <= 3; ++row)
    for (int column = 2; column <= 4; ++column) {
      // The six fields share one id, so they are told apart by cell, not by id.
      auto field = std::make_unique<IEntryField>(15787, &timeGrid_, &timeGrid_, IRectangle(),
                                                 (IEntryField::defaultStyle() - IEntryField::autoScroll) |
                                                     IEntryField::readOnly | IEntryField::margin);
      field->setLimit(12);
      field->setText(row == 2 ? "0:00:00" : "");
      field->setMinimumSize(ISize(90, 21));
      timeGrid_.addToCell(field.get(), column, row);
      gridWindows_.push_back(std::move(field));
    }
  timeGrid_.setMinimumSize(ISize(325, 60));

  panel_.setBackgroundColor(IColor(0, 64, 128));
  panel_.setFont(IFont("Arial", 6));
  auto title = std::make_unique<IStaticText>(16030, &panel_, &panel_);
  title->setText("Track 1");
  title->setForegroundColor(IColor::white());
  panel_.addToCell(title.get(), 1, 1, 6, 1);
  panelWindows_.push_back(std::move(title));
  struct Latch {
    unsigned long id;
    const char* text;
    IColor back, fore;
    unsigned long column, row;
  };
  // L, B and R fill row 2; M and S stand in column 4, to the right of the two spin buttons in rows
  // 3 and 4.
  for (const Latch& l : {Latch{16031, "L", IColor::yellow(), IColor::black(), 1, 2},
                         Latch{16033, "B", IColor::green(), IColor::black(), 2, 2},
                         Latch{16032, "R", IColor::yellow(), IColor::black(), 3, 2},
                         Latch{16026, "M", IColor::red(), IColor::white(), 4, 3},
                         Latch{16027, "S", IColor::green(), IColor::white(), 4, 4}}) {
    auto button = std::make_unique<ICustomButton>(l.id, &panel_, &panel_);
    button->enableLatching();
    button->setText(l.text);
    button->setBackgroundColor(l.back).setForegroundColor(l.fore);
    button->setMinimumSize(ISize(14, 15));
    if (l.id == 16033) button->latch();
    panel_.addToCell(button.get(), l.column, l.row);
    panelWindows_.push_back(std::move(button));
  }
  for (int i = 0; i < 2; ++i) {
    auto spin = std::make_unique<INumericSpinButton>(16029 - i, &panel_, &panel_, IRectangle(),
                                                     INumericSpinButton::defaultStyle() | IBaseSpinButton::fastSpin);
    // The first pass makes id 16029 with 0 to 255, three characters, starting at 255; the second
    // makes 16028 with -256 to 256, where the fourth character leaves room for the minus sign.
    spin->setRange(i ? -256 : 0, i ? 256 : 255).setLimit(i ? 4 : 3).setAlignment(IBaseSpinButton::right);
    spin->spinTo(i ? 0 : 255);
    spin->setMinimumSize(ISize(38, 14));
    spin->setBackgroundColor(IColor::paleGray());
    panel_.addToCell(spin.get(), 1, 3 + i, 3, 1);
    panelWindows_.push_back(std::move(spin));
  }
  panel_.setColumnWidth(6, IMultiCellCanvas::defaultCell().width(), true);
  panel_.setMinimumSize(ISize(120, 90));

  // Controls take the odd columns; the even ones stay empty as gaps and get their width below.
  client_.addToCell(&transportSet_, 1, 1, 1, 2)
      .addToCell(&zoomSet_, 3, 1, 1, 2)
      .addToCell(&timeGroup_, 5, 1)
      .addToCell(&timeGrid_, 7, 1, 1, 2)
      .addToCell(&panel_, 9, 1, 1, 2);
  for (unsigned long column : {2, 4, 6, 8}) client_.setColumnWidth(column, IMultiCellCanvas::defaultCell().width(), true);
  client_.setBackgroundColor(canvasBlue);
  client_.setMinimumSize(ISize(600, 80));
  transportSet_.setMinimumSize(ISize(175, 60));
  zoomSet_.setMinimumSize(ISize(115, 60));
  setClient(&client_);

  infoBar_.setFont(IFont("WarpSans", 9));
  infoBar_.setBackgroundColor(IColor::paleGray());
  meter_.setMinimumSize(ISize(100, 10));
  meter_.moveArmToTick(99);
  infoBar_.addToCell(&meter_, 1, 1);
  infoBar_.setColumnWidth(1, IMultiCellCanvas::defaultCell().width(), true);
  const char* texts[] = {"44100Hz - 16Bit - Stereo", "4.805 MB free", "0:03:25"};
  for (int i = 0; i < 3; ++i) {
    auto field = std::make_unique<IEntryField>(16102 + i, &infoBar_, &infoBar_);
    field->setReadOnly();
    field->setText(texts[i]);
    field->setBackgroundColor(IColor::paleGray());
    infoBar_.addToCell(field.get(), 2 + i, 1);
    infoFields_.push_back(std::move(field));
  }
  infoBar_.setMinimumSize(ISize(100, 24));
  // The height is read back from the minimum size, so that must be set first: 24 here.
  addExtension(&infoBar_, belowClient, infoBar_.minimumSize().height(), thinLine);
}

// Members are destroyed in reverse order before the IFrameWindow base, so child controls go before
// their containers and the frame goes last.
DemoFrame::~DemoFrame() = default;
