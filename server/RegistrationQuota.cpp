/*
 * Counts places per address in a sliding window: Take drops the moments that have aged out,
 * records `now` and returns a Place tied to that record. A Place destroyed or assigned over
 * removes its record through GiveBack; after Keep the record stays until it ages out. GiveBack
 * locks the same mutex as Take, so the quota must outlive its Places.
 */
#include "server/RegistrationQuota.h"

#include <algorithm>
#include <utility>

namespace server {

RegistrationQuota::RegistrationQuota(int most, double windowSeconds, std::size_t addressesHeld)
    : most(most), windowSeconds(windowSeconds), addressesHeld(addressesHeld) {}

RegistrationQuota::Place::Place(Place&& other) noexcept
    : quota(std::exchange(other.quota, nullptr)), address(std::move(other.address)), moment(other.moment) {}

RegistrationQuota::Place& RegistrationQuota::Place::operator=(Place&& other) noexcept {
  if (this != &other) {
    if (quota) quota->GiveBack(address, moment);
    // Emptying `other` leaves one owner, so the place is given back once.
    quota = std::exchange(other.quota, nullptr);
    address = std::move(other.address);
    moment = other.moment;
  }
  return *this;
}

RegistrationQuota::Place::~Place() {
  if (quota) quota->GiveBack(address, moment);
}

RegistrationQuota::Place RegistrationQuota::Take(std::string_view address, double now) {
  std::lock_guard lock(mutex);
  std::string key(address);
  auto found = taken.find(key);
  if (found == taken.end()) {
    if (taken.size() >= addressesHeld) ForgetQuiet(now);
    found = taken.emplace(key, std::deque<double>()).first;
  }
  // With a window of 3600, a moment of 100 still counts at 3699 and is dropped at 3700.
  std::deque<double>& moments = found->second;
  while (!moments.empty() && moments.front() <= now - windowSeconds) moments.pop_front();
  if (static_cast<int>(moments.size()) >= most) return Place();
  moments.push_back(now);
  return Place(this, std::move(key), now);
}

void RegistrationQuota::GiveBack(const std::string& address, double moment) {
  std::lock_guard lock(mutex);
  const auto found = taken.find(address);
  // ForgetQuiet may have dropped the address while its Place was still held.
  if (found == taken.end()) return;
  std::deque<double>& moments = found->second;
  // Searched from the newest; equal moments are interchangeable, so removing either one leaves the
  // same count.
  if (const auto at = std::find(moments.rbegin(), moments.rend(), moment); at != moments.rend())
    moments.erase(std::next(at).base());
  if (moments.empty()) taken.erase(found);
}

std::size_t RegistrationQuota::AddressesHeld() {
  std::lock_guard lock(mutex);
  return taken.size();
}

void RegistrationQuota::ForgetQuiet(double now) {
  // Empty entries are tested first, since back() on an empty deque is undefined, here and in the
  // search below.
  std::erase_if(taken, [&](const auto& entry) { return entry.second.empty() || entry.second.back() <= now - windowSeconds; });
  if (taken.size() < addressesHeld) return;
  // Every address held is still within its window: the one quiet the longest goes.
  const auto quietest = std::min_element(taken.begin(), taken.end(),
                                         [](const auto& a, const auto& b) { return a.second.back() < b.second.back(); });
  taken.erase(quietest);
}

}  // namespace server
