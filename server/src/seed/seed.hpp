#pragma once
// Data for a new platform: the demo set (accounts and privacy policy) and a
// large account set for benchmarks. Each step fills in only what is missing,
// so seeding twice changes nothing.

#include <cstdint>
#include <ostream>
#include <string>

namespace tizavel {
class App;
}

namespace tizavel::seed {

// Demo accounts (admin, estudiante, nuevo, inactivo and two review
// authors), a privacy policy, five courses with pictures, classes, PDF
// documents, grants, a review gate and reviews, and the classes' HLS
// streams. Accounts get `password`, or a random one that is reported once.
void seed_demo(App& app, const std::string& password, std::ostream& report);

// `count` student accounts with varied names, creation days and course
// grants, ten bench courses among a catalogue of 500 (eight classes and
// three reviews each), and a long privacy policy. One password hash
// is shared by every account, so seeding stays fast.
void seed_bench(App& app, std::int64_t count, std::ostream& report);

}  // namespace tizavel::seed
