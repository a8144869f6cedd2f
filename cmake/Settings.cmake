# Build settings. Every value is fixed into the program at build time; the
# defaults make one machine work with the local platform server.
set(TIZAVEL_API_ORIGIN "http://127.0.0.1:8000" CACHE STRING
    "Origin of the platform server's REST API")
set(TIZAVEL_VIDEO_CDN_BASE "http://127.0.0.1:8000/media/hls" CACHE STRING
    "Base address under which each class video's HLS playlist is served")
set(TIZAVEL_DOWNLOAD_URL "http://127.0.0.1:8000/descargas/" CACHE STRING
    "Page where new versions of the program are offered")
set(TIZAVEL_PRINT_ADDRESS "http://127.0.0.1:1420/" CACHE STRING
    "Address at which the shell serves the interface to the system browser (activity-log printing)")
set(TIZAVEL_APP_ID "app.tizavel.desktop" CACHE STRING
    "Application identifier (names the persistent web-view data folder)")
set(TIZAVEL_UPDATER_ENDPOINT "http://127.0.0.1:8000/updates/" CACHE STRING
    "Update server root (carried in the application description, not read)")
set(TIZAVEL_UPDATER_PUBKEY
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk6IEExQjJDM0Q0RTVGNjA3ClJXUUFBUUlEQkFVR0J3QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBCg=="
    CACHE STRING "Public key for update signatures, Base64 of a two-line key file (carried, not read)")
option(TIZAVEL_TEST_HOOKS "Build the shell with its test-only automation hooks" ON)

# The origin under which the shell serves the interface to its web view. The
# server allows it by default, so it is kept in this one place.
set(TIZAVEL_APP_SCHEME "tizavel" CACHE STRING "URL scheme of the shell's private interface origin")
set(TIZAVEL_APP_ORIGIN "${TIZAVEL_APP_SCHEME}://app" CACHE INTERNAL "Application origin")
