#pragma once
// Closed-loop load over HTTPS on loopback: a number of connections, each a thread with its own
// keep-alive client that verifies the server's certificate, sending one request after another
// for a fixed time. What comes out: requests a second, accepted replies, latency percentiles.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct LoadTarget {
  std::string host = "127.0.0.1";
  int port = 0;
  std::string caFile;  // the server's own certificate
  // When set ("127.0.1."), connection c comes from that network's address c + 1, so that a
  // balancer's limits of one address hold each connection alone.
  std::string sourceNetwork;
};

struct LoadFigures {
  long requests = 0;
  long accepted = 0;  // replies the run's check took as the service doing its job
  double requestsPerSecond = 0;
  double acceptedPerSecond = 0;
  double p50Milliseconds = 0;
  double p99Milliseconds = 0;
};

// Sends the request numbered `n` of connection `connection` and says whether its reply was
// accepted; a failed transfer counts as not accepted.
using LoadRequest = std::function<bool(httplib::SSLClient& client, int connection, long n)>;

inline LoadFigures RunLoad(const LoadTarget& target, int connections, double seconds, const LoadRequest& send) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::vector<double>> latencies(connections);
  std::vector<long> accepted(connections, 0);
  std::atomic<bool> go{false};
  const auto duration = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  Clock::time_point began;
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&, c] {
      httplib::SSLClient client(target.host, target.port);
      client.set_ca_cert_path(target.caFile.c_str());
      client.enable_server_certificate_verification(true);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);  // as curl, the app's client, does
      if (!target.sourceNetwork.empty()) client.set_interface(target.sourceNetwork + std::to_string(c + 1));
      while (!go.load()) std::this_thread::yield();
      const Clock::time_point end = began + duration;
      for (long n = 0;; ++n) {
        const Clock::time_point sent = Clock::now();
        if (sent >= end) break;
        if (send(client, c, n)) ++accepted[c];
        latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
      }
    });
  }
  began = Clock::now();
  go = true;
  for (std::thread& thread : threads) thread.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();

  std::vector<double> all;
  LoadFigures figures;
  for (int c = 0; c < connections; ++c) {
    all.insert(all.end(), latencies[c].begin(), latencies[c].end());
    figures.accepted += accepted[c];
  }
  std::sort(all.begin(), all.end());
  figures.requests = static_cast<long>(all.size());
  figures.requestsPerSecond = figures.requests / elapsed;
  figures.acceptedPerSecond = figures.accepted / elapsed;
  if (!all.empty()) {
    figures.p50Milliseconds = all[all.size() / 2];
    figures.p99Milliseconds = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  }
  return figures;
}
