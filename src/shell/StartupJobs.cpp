#include "shell/StartupJobs.h"

namespace StartupJobs {

namespace {
Jobs& TheJobs() {
  static Jobs jobs;
  return jobs;
}
}  // namespace

void SetJobs(Jobs jobs) { TheJobs() = std::move(jobs); }
const Jobs& Current() { return TheJobs(); }

}  // namespace StartupJobs
