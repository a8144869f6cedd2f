/*
 * Application implements the Host callbacks the platform layer calls. It forwards asset serving,
 * print requests and document-start scripts to free functions over its asset table, description
 * and bridge token. Bridge messages go through an origin check, then token-checked decoding, then
 * dispatch to listen, close or open handling. Listeners registered through "listen" are kept in
 * close_listeners_ and decide whether a close request is passed to pages; on_document_replaced
 * drops a window's registrations.
 */
#include "core/application.hpp"

#include "core/page_scripts.hpp"
#include "core/print_server.hpp"

namespace tizavel {

Application::Application(AppDescription description, AssetTable assets, Platform& platform,
                         std::string bridge_token)
    : description_(std::move(description)),
      assets_(std::move(assets)),
      platform_(platform),
      bridge_token_(std::move(bridge_token)) {}

Response Application::serve(std::string_view uri) const { return tizavel::serve(assets_, uri); }

HttpResponse Application::answer_print_request(const RequestHeadReader& request) const {
  return tizavel::answer_print_request(assets_, request);
}

std::string Application::document_start_script(std::string_view label) const {
  return tizavel::document_start_script(label, description_.window_labels(), bridge_token_);
}

BridgeReply Application::on_message(std::string_view label, std::string_view page_uri,
                                    std::string_view message) {
  // Only the interface's own documents may use the bridge.
  const auto& origin = description_.origin;
  const bool own_page = page_uri.substr(0, origin.size()) == origin &&
                        (page_uri.size() == origin.size() || page_uri[origin.size()] == '/');
  if (!own_page) return BridgeReply::failure(std::string(kNotAvailable));

  auto decoded = decode_bridge_message(message, bridge_token_);
  // Decoding yields either a refusal reply, which is returned as it is, or a request, which is
  // dispatched.
  if (auto* refusal = std::get_if<BridgeReply>(&decoded)) return std::move(*refusal);
  return dispatch(label, std::get<BridgeRequest>(decoded));
}

std::optional<BridgeReply> Application::check_label(std::string_view label) const {
  if (description_.window(label) != nullptr) return std::nullopt;
  return BridgeReply::failure("unknown window label \"" + std::string(label) + "\"");
}

// sender is the window the message came from, while the label in a listen or close request may
// name another window; both labels must be known windows. An open request is checked against the
// open scope before the platform is asked, and any error the platform returns is included in the
// reply.
BridgeReply Application::dispatch(std::string_view sender, const BridgeRequest& request) {
  if (const auto* listen = std::get_if<ListenRequest>(&request)) {
    if (auto refusal = check_label(listen->label)) return *refusal;
    close_listeners_.set(sender, listen->label, listen->listeners);
    return BridgeReply::success();
  }
  if (const auto* close = std::get_if<CloseRequest>(&request)) {
    if (auto refusal = check_label(close->label)) return *refusal;
    platform_.close_window(close->label);
    return BridgeReply::success();
  }
  const auto& open = std::get<OpenRequest>(request);
  if (!description_.policy.open_scope.allows(open.url)) {
    return BridgeReply::failure("not allowed to open \"" + open.url +
                                "\": the address is outside the open scope");
  }
  if (auto error = platform_.open_uri(open.url)) {
    return BridgeReply::failure("could not open \"" + open.url + "\": " + *error);
  }
  return BridgeReply::success();
}

// A file dropped on the window would otherwise replace the interface.
bool Application::allows_navigation(std::string_view, std::string_view uri) const {
  return !uri.starts_with("file:");
}

// Each window holding listeners for this label receives the close-requested script. The return
// value reports whether any window was notified.
bool Application::on_close_requested(std::string_view label, bool page_responsive) {
  // A page that no longer answers cannot finish its close flow.
  if (!page_responsive) return false;
  const auto holders = close_listeners_.holders_for(label);
  for (const auto& holder : holders) platform_.run_script(holder, close_requested_script(label));
  return !holders.empty();
}

void Application::on_document_replaced(std::string_view label) {
  close_listeners_.drop_document(label);
}

}  // namespace tizavel
