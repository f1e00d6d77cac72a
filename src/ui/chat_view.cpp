/*
 * Puts chat text on the table: recent lines in a two-line strip, longer text wrapped in the
 * history list, and two windows placed relative to the table. AddToHistory relies on
 * AddWrappedLines for the line breaks and then scrolls to the newest line. The button and bubble
 * functions only change controls; the timing of a blink or of hiding a bubble is left to the
 * callers.
 */
#include "ui/chat_view.h"

#include <string>

#include "platform/codepage.h"
#include "ui/pictures.h"
#include "ui/table_face.h"

namespace jj {

namespace {

constexpr int kHistoryColumns = 44;
constexpr std::size_t kStripChars = 45;

}  // namespace

void PutIntoStrip(TableFace& client, std::string_view line) {
  auto& strip = client.MainForm.Sysmsg;
  const std::string cut = codepage::Left(line, kStripChars);
  auto setLine = [](Control& list, std::string_view text) {
    list.ClearItems();
    list.AddItem(text);
  };
  // The first line goes to the upper list and the second to the lower. From then on the lower line
  // moves up: after A, B and C the strip shows B above C.
  if (strip[1]->items().empty() && strip[0]->items().empty()) {
    setLine(*strip[0], cut);
  } else if (strip[1]->items().empty()) {
    setLine(*strip[1], cut);
  } else {
    const std::string older = strip[1]->items().back();
    setLine(*strip[0], older);
    setLine(*strip[1], cut);
  }
}

void AddToHistory(TableFace& client, std::string_view line) {
  Control& history = *client.Talk.Text1;
  AddWrappedLines(history, line, kHistoryColumns);
  history.ScrollToEnd();
}

void SetHistoryButton(TableFace& client, bool highlighted) {
  const int face = kToolbarFaces[toolbar::kChatHistory] + (highlighted ? kHighlighted : 0);
  LoadResourcePicture(client, client.ui.pictures.GameButtonPictures[face],
                      *client.MainForm.AnNiu[toolbar::kChatHistory]);
}

void ShowHistoryWindow(TableFace& client) {
  Form& talk = client.Talk.form;
  const Form& table = client.MainForm.form;
  // Its list takes the keyboard, so that Alt then C closes it again at once.
  talk.SetFocus(client.Talk.Text1);
  talk.Show();
  talk.SetTopmost(true);
  talk.CenterOver(table);
  const double top = client.ui.ScaleX < 1 ? 0.60 : 0.66;
  const double left = client.ui.ScaleX < 1 ? 0.22 : 0.30;
  // This move sets the final place, after the centering: at full size 30% across and 66% down the
  // table window, on the small table 22% and 60%.
  talk.Move(table.left() + left * table.width(), table.top() + top * table.height());
}

void ShowPhraseWindow(TableFace& client, int list) {
  Form& window = client.huifu.form;
  const Form& table = client.MainForm.form;
  // One list at most is visible, as both occupy the same place; a number other than 0 or 1 hides
  // both.
  for (int i = 0; i < 2; ++i) client.huifu.List[i]->SetVisible(i == list);
  window.Show();
  window.SetTopmost(true);
  window.CenterOver(table);
  if (client.ui.ScaleX < 1) {
    window.Move(table.left() + 0.22 * table.width(), table.top() + 0.60 * table.height());
  } else {
    const Control& canvas = *client.MainForm.Pic1;
    window.Move(table.left() + 0.30 * canvas.width(), table.top() + 0.66 * canvas.height());
  }
}

// Text ends at the first NUL, and empty text adds no item. Later lines start with a space to mark
// them as continuations.
void AddWrappedLines(Control& list, std::string_view text, int columns) {
  const auto chars = codepage::Chars(text.substr(0, text.find('\0')));
  const std::size_t n = chars.size();
  int count = 0;
  std::size_t start = 0;  // the first character not yet in a line
  bool first = true;
  auto join = [&](std::size_t from, std::size_t to) {
    std::string line;
    for (std::size_t k = from; k < to; ++k) line += chars[k].utf8;
    return line;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const bool last = i + 1 == n;
    // The limit is tested before the current character is counted, and the first line includes
    // that character while later lines leave it for the next. With 44 columns, 100 single-byte
    // characters give lines of 45, 43 and 12.
    if (count >= columns || last) {
      if (first) {
        list.AddItem(join(0, i + 1));
        start = i + 1;
        first = false;
      } else if (last) {
        list.AddItem(" " + join(start, n));
        start = n;
      } else {
        list.AddItem(" " + join(start, i));
        start = i;
      }
      count = 0;
    }
    count += chars[i].gbk.size() == 1 ? 1 : 2;
  }
}

void RefuseTooFast(TableFace& client) {
  Control& history = *client.Talk.Text1;
  history.AddItem("（发送消息太快！）");
  client.MainForm.Chat->SetTextValue("");
  history.ScrollToEnd();
}

void HideSpeechBubble(TableFace& client) {
  auto& m = client.MainForm;
  const int seat = client.ui.lastSpeakingSeat;
  // A seat of -1 means nobody has spoken since the table was cleared; the words are hidden all the
  // same.
  if (seat >= 0 && seat < 4) m.Speak[static_cast<std::size_t>(seat)]->SetVisible(false);
  m.Words->SetVisible(false);
}

}  // namespace jj
