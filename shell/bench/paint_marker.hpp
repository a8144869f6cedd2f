// The page-side half of the paint measurement, shared by the shell's probe
// and the bare web view it is compared with.
#pragma once

namespace tizavel::bench {

// Channel the marker posts to.
inline constexpr char kPaintChannel[] = "tizavelProbe";

// Runs at document start in the top frame. Once the document's root element
// (#root, or the body) has content and two animation frames have passed (the
// frame holding that content has been painted), posts
// "<first-contentful-paint as epoch ms> <document address>"; the first value
// is -1 when the engine reports no first contentful paint within two seconds.
inline constexpr char kPaintMarkerScript[] = R"JS((function () {
  if (window.top !== window) return;
  var contentful = null;
  var painted = false;
  var sent = false;
  function send(force) {
    if (sent || !painted || (contentful === null && !force)) return;
    sent = true;
    var fcp = contentful === null ? -1 : contentful;
    window.webkit.messageHandlers.tizavelProbe.postMessage(fcp.toFixed(1) + ' ' + location.href);
  }
  try {
    new PerformanceObserver(function (list) {
      list.getEntries().forEach(function (entry) {
        if (entry.name === 'first-contentful-paint' && contentful === null) {
          contentful = performance.timeOrigin + entry.startTime;
          send(false);
        }
      });
    }).observe({ type: 'paint', buffered: true });
  } catch (e) {
    contentful = -1;
  }
  function rendered() {
    var root = document.getElementById('root') || document.body;
    return !!root && root.childElementCount > 0;
  }
  function onRendered() {
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        painted = true;
        send(false);
        setTimeout(function () { send(true); }, 2000);
      });
    });
  }
  if (rendered()) return onRendered();
  var observer = new MutationObserver(function () {
    if (rendered()) {
      observer.disconnect();
      onRendered();
    }
  });
  observer.observe(document, { childList: true, subtree: true });
})();
)JS";

}  // namespace tizavel::bench
