// Who listens for which window's close-requested event.
//
// A listener belongs to the document that registered it: the document shown
// in the window `holder`. While any document listens for a window's close
// request, a close request for that window is handed to those documents
// instead of closing the window.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tizavel {

class CloseListeners {
 public:
  // The document in `holder` now has `count` listeners for `target`.
  void set(std::string_view holder, std::string_view target, int count);

  // The document in `holder` was replaced (navigation, reload, crash) or its
  // window is gone: its listeners are dropped.
  void drop_document(std::string_view holder);

  // The windows whose documents listen for `target`'s close request.
  std::vector<std::string> holders_for(std::string_view target) const;

 private:
  std::map<std::pair<std::string, std::string>, int> counts_;  // (holder, target) -> count
};

}  // namespace tizavel
