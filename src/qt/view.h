// Draws the forms of the model as Qt widgets and turns the user's input into the model's events.
// It knows nothing about the game: it applies what changed since it last looked.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/forms.h"
#include "qt/picture_source.h"

class QMouseEvent;
class QWidget;

namespace jj::qt {

class QtPlatform;

class View : public QObject {
  Q_OBJECT

 public:
  // The desktop, the platform and the pictures must outlive the view.
  View(Desktop& desktop, QtPlatform& platform, PictureSource& pictures);
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Asks for a sync on the next turn of the event loop; many requests make one sync.
  void ScheduleSync();
  // Applies every change of the model since the last sync.
  void Sync();
  // The window of a loaded form, or nullptr before it was first loaded.
  QWidget* WindowOf(const Form& form) const;
  // The widget of a control, or nullptr before its form was first shown.
  QWidget* WidgetOf(const Control& control) const;

  // Used when painting picture and image controls.
  PictureSource& pictures() const { return pictures_; }

  // A screen reader pressed a button (view_access.cpp).
  void PressForReader(const Control& control);
  // What a screen reader finds under a painted control: the widgets it holds but the cards, which are
  // found only in their list; a list's items. And what a card is found under: its list.
  std::vector<QWidget*> AccessChildren(const Control& control) const;
  QWidget* AccessParent(const Control& control) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct FormEntry;
  struct ControlEntry;

  // The sync (view_sync.cpp).
  FormEntry& EntryFor(Form& form);
  void SyncForm(FormEntry& fe);
  void CreateWindow(FormEntry& fe);
  void CreateControl(FormEntry& fe, Control& control);
  void SyncControl(ControlEntry& ce);
  void SyncListItems(ControlEntry& ce);
  void SyncTextBox(ControlEntry& ce);
  void ApplyFormFlags(FormEntry& fe);
  // Gives the keyboard to the control the model's form names, if it is shown.
  void ApplyFocus(FormEntry& fe);
  void ApplyWindowState(FormEntry& fe);
  void SyncVisibility(FormEntry& fe);

  // The input (view_input.cpp).
  bool HandleMouse(ControlEntry& ce, QEvent* event);
  // The form's press lost its release: lets go of it, Qt's hold on the pressed widget with it, and
  // sends the move on to what lies under the pointer.
  void DropLostPress(FormEntry& fe, const QMouseEvent& move);
  bool HandleKey(QWidget* receiver, FormEntry& fe, ControlEntry* ce, QEvent* event);
  // The keyboard moved to a control: by a click or the window's activation, which the model's focus
  // follows, or passed on by Qt from a hidden one, which the model may refuse.
  void ReportFocus(ControlEntry& ce, bool passedOn);
  bool HandleWindowEvent(FormEntry& fe, QEvent* event);
  void ReportListPosition(ControlEntry& ce);
  void TextEdited(ControlEntry& ce);

  // The screen reader's part (view_access.cpp).
  void InstallAccessibility();
  void RegisterPainted(QWidget* widget, const Control& control);
  void RegisterWindow(QWidget* window, const Form& form);
  // A dialog's text changed while a reader may read it.
  void SyncAccessibleForm(FormEntry& fe);
  void SyncAccessible(ControlEntry& ce);
  // Tells the reader which items left a list and which came or moved.
  void SyncAccessItems(ControlEntry& ce);
  // Tells a listening screen reader the text as a notification.
  void Announce(std::string_view text);

  // The reports for automated runs (view_reports.cpp).
  // Reads from the environment which reports are wanted.
  void ReadReportRequests();
  void Echo(const std::string& line) const;
  // A line of a list or a label's caption, known by the control's name and index.
  void EchoLine(const Control& c, std::string_view text) const;
  // Echoes the lines added to a list since it was last echoed, shown or not.
  void EchoList(const Control& c);
  void EchoUnshownLists(FormEntry& fe);
  void EchoAddedItems(const Control& c, const std::vector<std::string>& was,
                      const std::vector<std::string>& now) const;
  // Where the shown windows and their controls are, as JSON; what drives the table from outside
  // reads it to know where to click.
  std::string LayoutJson() const;
  void WriteLayout();

  Desktop& desktop_;
  QtPlatform& platform_;
  PictureSource& pictures_;
  QTimer syncTimer_;
  std::uint64_t desktopRevision_ = 0;
  bool destroying_ = false;
  int releasingLostPress_ = 0;  // the release that frees Qt's hold reaches no handler
  bool echo_ = false;
  std::set<std::string> echoLabels_;
  std::map<const Control*, std::vector<std::string>> echoedItems_;
  std::map<const Control*, std::string> echoedCaptions_;
  std::string layoutPath_;  // JINJIU_LAYOUT_FILE; empty: no layout file
  std::string layoutWritten_;
  std::vector<std::unique_ptr<FormEntry>> forms_;
  std::unordered_map<const Form*, FormEntry*> formEntries_;
  std::unordered_map<const Control*, ControlEntry*> controlEntries_;
  std::unordered_map<const QObject*, FormEntry*> byWindow_;
  std::unordered_map<const QObject*, ControlEntry*> byWidget_;
  std::unordered_map<const Control*, const Control*> listOf_;  // a card and the list it is found in
  std::vector<std::unique_ptr<QWidget>> announcements_;
  std::size_t nextAnnouncement_ = 0;
};

}  // namespace jj::qt
