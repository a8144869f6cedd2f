// The published version of the desktop program.

#include "api/context.hpp"
#include "app/app.hpp"

namespace tizavel::api {

void add_version_routes(Routes& r) {
  r.add("GET", "/users/get/update/1/",
        {Access::Anyone, [](Context& ctx) {
           return http::ok({{"version", ctx.app.settings().published_version}});
         }});
}

}  // namespace tizavel::api
