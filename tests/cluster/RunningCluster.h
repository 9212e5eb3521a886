#pragma once
// A whole cluster of the score service for a test: scripts/cluster up in a temp folder, with the
// built service (TELETURNIEJ_SERVER_BINARY), its members read from cluster.json, and down with
// the object. A watchdog brings it down also when the test's process dies without cleaning up
// (a crash, a time-out's kill), so that no member outlives its test.
//
//   Members, Member     what cluster.json tells: kind, name, pid, port, rest_port; a node's
//                       postmaster as it runs now
//   Kill, Start, Down   a member's SIGKILL, its start again, the end of all of them
//   Script              scripts/cluster run to its end, its output in the folder
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/Json.h"

#ifndef TELETURNIEJ_SERVER_BINARY
#error "the test program needs teleturniej_uses_score_service() in tests/CMakeLists.txt"
#endif

extern char** environ;

struct ClusterMember {
  std::string kind, name;
  pid_t pid = 0;
  int port = 0;
  int restPort = 0;  // Patroni's REST API, on a patroni member
};

class RunningCluster {
 public:
  explicit RunningCluster(const std::vector<std::string>& serviceOptions) {
    // As root the nodes run as the postgres user, who must pass through this folder to theirs.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::others_exec | std::filesystem::perms::group_exec,
                                 std::filesystem::perm_options::add);
    StartWatchdog();
    std::vector<std::string> arguments = {"up", Folder().string(), "--"};
    arguments.insert(arguments.end(), serviceOptions.begin(), serviceOptions.end());
    if (Script(arguments) != 0) throw std::runtime_error("scripts/cluster up failed: " + Output());
    Read();
  }

  // A cluster brought down leaves the watchdog nothing to do.
  ~RunningCluster() {
    if (down || Script({"down", Folder().string()}) == 0) std::filesystem::remove(Folder() / "cluster.json");
    close(watchdogPipe);
  }

  RunningCluster(const RunningCluster&) = delete;
  RunningCluster& operator=(const RunningCluster&) = delete;

  // "https://127.0.0.1:PORT", HAProxy's, and the certificate to check it with.
  const std::string& Address() const { return address; }
  int Port() const { return std::stoi(address.substr(address.rfind(':') + 1)); }
  const std::filesystem::path& CaFile() const { return caFile; }
  const std::filesystem::path Folder() const { return folder.Path() / "cluster"; }

  std::vector<ClusterMember> Members(const std::string& kind) const {
    std::vector<ClusterMember> found;
    for (const ClusterMember& m : members)
      if (m.kind == kind) found.push_back(m);
    return found;
  }
  ClusterMember Member(const std::string& kind, const std::string& name) const {
    for (const ClusterMember& m : members)
      if (m.kind == kind && m.name == name) return m;
    throw std::runtime_error("no " + kind + " member " + name);
  }
  const std::vector<ClusterMember>& AllMembers() const { return members; }

  // The node's postmaster as it runs now: Patroni starts it again (a rejoin, a rewind) under a
  // new pid that cluster.json, written at the start, does not know.
  ClusterMember Postmaster(const std::string& node) const {
    ClusterMember postmaster = Member("postgres", node);
    std::ifstream pidFile(Folder() / node / "data" / "postmaster.pid");
    if (!(pidFile >> postmaster.pid)) throw std::runtime_error("no postmaster.pid for " + node);
    return postmaster;
  }

  // What a member printed (its folder's output.log).
  std::string Log(const std::string& name) const { return Text(Folder() / name / "output.log"); }

  void Kill(const ClusterMember& member) const { kill(member.pid, SIGKILL); }

  // scripts/cluster start DIR NAME, and the members as cluster.json tells them now.
  void Start(const std::string& name) {
    if (Script({"start", Folder().string(), name}) != 0) throw std::runtime_error("scripts/cluster start failed: " + Output());
    Read();
  }

  // scripts/cluster down DIR; its exit status.
  int Down() {
    const int status = Script({"down", Folder().string()});
    down = status == 0;
    return status;
  }

  // What the last run of the script printed.
  std::string Output() const { return Text(folder.Path() / "script.log"); }

 private:
  void Read() {
    const platform::Json cluster = platform::Json::parse(Text(Folder() / "cluster.json"));
    address = cluster.at("address").get<std::string>();
    caFile = cluster.at("ca").get<std::string>();
    members.clear();
    for (const platform::Json& m : cluster.at("members"))
      members.push_back({m.at("kind").get<std::string>(), m.at("name").get<std::string>(), m.at("pid").get<pid_t>(),
                         m.at("port").get<int>(), m.value("rest_port", 0)});
  }

  static std::string Text(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static std::string ScriptPath() { return std::string(TELETURNIEJ_SOURCE_DIR) + "/scripts/cluster"; }

  // The environment of this process, with the built service named.
  static std::vector<std::string> Environment() {
    std::vector<std::string> variables = {std::string("TELETURNIEJ_SERVER_BINARY=") + TELETURNIEJ_SERVER_BINARY};
    for (char** v = environ; *v; ++v)
      if (!std::string_view(*v).starts_with("TELETURNIEJ_SERVER_BINARY=")) variables.push_back(*v);
    return variables;
  }

  int Script(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), ScriptPath());
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = Environment();
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    const std::string log = (folder.Path() / "script.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = -1;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot run " + ScriptPath());
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // A shell in a session of its own that waits for the end of a pipe only this process holds,
  // then brings the cluster down (a no-op after Down). Forked twice, so it is nobody's child.
  void StartWatchdog() {
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the cluster's watchdog");
    const std::string script = ScriptPath(), where = Folder().string();
    const char* argv[] = {"sh", "-c", "read _; [ -f \"$1/cluster.json\" ] && \"$0\" down \"$1\" >/dev/null 2>&1",
                          script.c_str(), where.c_str(), nullptr};
    const pid_t middle = fork();
    if (middle == 0) {
      // Only calls that are safe after fork until exec.
      if (fork() != 0) _exit(0);
      dup2(in[0], STDIN_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      setsid();
      execve("/bin/sh", const_cast<char**>(argv), environ);
      _exit(127);
    }
    close(in[0]);
    watchdogPipe = in[1];
    if (middle < 0) throw std::runtime_error("cannot start the cluster's watchdog");
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
  }

  TempFolder folder;
  std::string address;
  std::filesystem::path caFile;
  std::vector<ClusterMember> members;
  bool down = false;
  int watchdogPipe = -1;
};
