#pragma once
// New profiles per address: at most `most` in any `windowSeconds` (30 an hour for the service),
// counted on the service's clock. A place is taken before the store is asked and given back
// when no profile came of it, so that requests at the same moment cannot pass the limit
// together. Memory stays bounded: an address whose places have all run out of the window is
// forgotten, and with `addressesHeld` addresses held the one longest quiet goes first.
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class RegistrationQuota {
 public:
  RegistrationQuota(int most, double windowSeconds, std::size_t addressesHeld = 10'000);

  // A place for one new profile; given back when it goes unless kept.
  class Place {
   public:
    Place() = default;
    Place(Place&& other) noexcept;
    Place& operator=(Place&& other) noexcept;
    ~Place();

    explicit operator bool() const { return quota != nullptr; }
    void Keep() { quota = nullptr; }

   private:
    friend class RegistrationQuota;
    Place(RegistrationQuota* quota, std::string address, double moment)
        : quota(quota), address(std::move(address)), moment(moment) {}

    RegistrationQuota* quota = nullptr;
    std::string address;
    double moment = 0;
  };

  // A place taken at `now`, or none when the address's places in the window are all taken.
  Place Take(std::string_view address, double now);
  std::size_t AddressesHeld();

 private:
  void GiveBack(const std::string& address, double moment);
  void ForgetQuiet(double now);

  int most;
  double windowSeconds;
  std::size_t addressesHeld;
  std::mutex mutex;
  std::unordered_map<std::string, std::deque<double>> taken;  // per address, oldest first
};

}  // namespace server
