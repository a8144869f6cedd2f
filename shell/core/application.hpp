// The shell's own behaviour, independent of the windowing system.
#pragma once

#include "core/app_description.hpp"
#include "core/asset_table.hpp"
#include "core/close_listeners.hpp"
#include "core/platform.hpp"

namespace tizavel {

// Host implementation that keeps a reference to the platform, so the platform must outlive it. By
// default each instance gets a fresh bridge token, which its document-start scripts carry and its
// bridge decoding checks.
class Application final : public Host {
 public:
  Application(AppDescription description, AssetTable assets, Platform& platform,
              std::string bridge_token = new_bridge_token());

  // Runs until the last window is gone or the user quits.
  void run() { platform_.run(*this); }

  const AppDescription& description() const override { return description_; }
  Response serve(std::string_view uri) const override;
  HttpResponse answer_print_request(const RequestHeadReader& request) const override;
  std::string document_start_script(std::string_view label) const override;
  BridgeReply on_message(std::string_view label, std::string_view page_uri,
                         std::string_view message) override;
  bool allows_navigation(std::string_view label, std::string_view uri) const override;
  bool on_close_requested(std::string_view label, bool page_responsive) override;
  void on_document_replaced(std::string_view label) override;

 private:
  BridgeReply dispatch(std::string_view sender, const BridgeRequest& request);
  std::optional<BridgeReply> check_label(std::string_view label) const;

  AppDescription description_;
  AssetTable assets_;
  Platform& platform_;
  std::string bridge_token_;
  // Records which windows listen for close requests on which labels. It is filled by "listen"
  // requests and cleared per document by on_document_replaced.
  CloseListeners close_listeners_;
};

}  // namespace tizavel
