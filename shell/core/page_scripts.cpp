/*
 * Builds the page's scripts by putting JSON literals into a fixed JavaScript template. The
 * document-start script posts each bridge call as JSON text with the token added to the named
 * channel. It keeps close-requested handlers per window label and reports their count after every
 * change. It also defines a deliver function that the one-line script from close_requested_script
 * calls when the shell forwards a close request. The link interceptor sends clicks on external
 * links meant for a new window to openUrl.
 */
#include "core/page_scripts.hpp"

#include <nlohmann/json.hpp>

namespace tizavel {
namespace {

// Placeholders: @CHANNEL@, @TOKEN@, @LABEL@ and @LABELS@ take JSON literals.
constexpr std::string_view kDocumentStart = R"JS((function () {
  'use strict';
  if (window.__TIZAVEL__) return;

  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers ? handlers[@CHANNEL@] : undefined;
  var token = @TOKEN@;

  function asError(reason) {
    if (reason instanceof Error) return reason;
    if (typeof reason === 'string') return new Error(reason);
    return new Error(String(reason && reason.message !== undefined ? reason.message : reason));
  }

  function call(message) {
    if (!channel) return Promise.reject(new Error('the shell bridge is not available in this document'));
    message.token = token;
    var sent;
    try {
      sent = channel.postMessage(JSON.stringify(message));
    } catch (e) {
      return Promise.reject(asError(e));
    }
    return Promise.resolve(sent).then(function () { return undefined; },
                                      function (e) { throw asError(e); });
  }

  // Close-requested handlers of this document, by window label. The shell is
  // told how many there are after every change, and holds a close request
  // for the page while there is at least one.
  var closeHandlers = new Map();

  function deliver(event) {
    if (!event || event.event !== 'close-requested') return;
    var entries = closeHandlers.get(event.label);
    if (!entries) return;
    var payload = Object.freeze({ event: 'close-requested', windowLabel: event.label });
    Array.from(entries).forEach(function (entry) {
      try {
        entry.handler(payload);
      } catch (e) {
        console.error(e);
      }
    });
  }
  Object.defineProperty(window, '__TIZAVEL_DELIVER__', { value: deliver });

  function listenCloseRequested(label, handler) {
    if (typeof handler !== 'function') {
      return Promise.reject(new TypeError('listenCloseRequested needs a handler function'));
    }
    var entries = closeHandlers.get(label);
    if (!entries) {
      entries = new Set();
      closeHandlers.set(label, entries);
    }
    var entry = { handler: handler };
    entries.add(entry);
    return call({ op: 'listen', label: label, listeners: entries.size }).then(function () {
      var listening = true;
      return function unlisten() {
        if (!listening) return;
        listening = false;
        entries.delete(entry);
        call({ op: 'listen', label: label, listeners: entries.size }).catch(function (e) {
          console.error(e);
        });
      };
    }, function (e) {
      entries.delete(entry);
      throw e;
    });
  }

  function closeWindow(label) {
    return call({ op: 'close', label: label });
  }

  function openUrl(url) {
    return call({ op: 'open', url: String(url) });
  }

  Object.defineProperty(window, '__TIZAVEL__', {
    enumerable: true,
    value: Object.freeze({
      windowLabel: @LABEL@,
      windowLabels: Object.freeze(@LABELS@),
      listenCloseRequested: listenCloseRequested,
      closeWindow: closeWindow,
      openUrl: openUrl,
    }),
  });

  // Link interceptor: links meant for a new window that lead out of the
  // program open with the system's default handler instead.
  var externalPrefixes = ['http://', 'https://', 'mailto:', 'tel:'];

  function opensExternally(anchor) {
    var href = anchor.href;
    if (typeof href !== 'string') return false;
    if (!externalPrefixes.some(function (prefix) { return href.startsWith(prefix); })) return false;
    var target = anchor.target;
    if (target) return target === '_blank';
    var base = document.querySelector('base');
    return !!base && base.target === '_blank';
  }

  function onClick(event) {
    if (event.defaultPrevented) return;
    var node = event.target;
    var anchor = node && node.closest ? node.closest('a') : null;
    if (!anchor || !opensExternally(anchor)) return;
    event.preventDefault();
    openUrl(anchor.href).catch(function (e) { console.error(e); });
  }

  function install() {
    if (document.body) document.body.addEventListener('click', onClick, true);
  }
  if (document.body) {
    install();
  } else {
    document.addEventListener('DOMContentLoaded', install, { once: true });
  }
})();
)JS";

void replace_all(std::string& text, std::string_view from, const std::string& to) {
  // The search restarts after the inserted text, so a replacement that itself contains the
  // placeholder is not expanded again and the loop always ends.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string document_start_script(std::string_view window_label,
                                  const std::vector<std::string>& window_labels,
                                  std::string_view bridge_token) {
  std::string script(kDocumentStart);
  // Each value is dumped as JSON, so quotes and backslashes in the channel, token or labels come
  // out escaped as a string or array literal the template uses as is; dump throws when a label is
  // not valid UTF-8.
  replace_all(script, "@CHANNEL@", nlohmann::json(kBridgeChannel).dump());
  replace_all(script, "@TOKEN@", nlohmann::json(bridge_token).dump());
  replace_all(script, "@LABELS@", nlohmann::json(window_labels).dump());
  // In the page, window_label becomes windowLabel and the list becomes the frozen windowLabels
  // array.
  replace_all(script, "@LABEL@", nlohmann::json(window_label).dump());
  return script;
}

std::string close_requested_script(std::string_view label) {
  // The event is built as JSON, so the label arrives in the page as an escaped string literal; a
  // label containing a quote still yields one string.
  const nlohmann::json event{{"event", "close-requested"}, {"label", label}};
  // The guard makes this do nothing in a document where __TIZAVEL_DELIVER__ was never defined. In
  // a document where it was defined, labels without handlers are ignored by deliver itself.
  return "window.__TIZAVEL_DELIVER__ && window.__TIZAVEL_DELIVER__(" + event.dump() + ");";
}

}  // namespace tizavel
