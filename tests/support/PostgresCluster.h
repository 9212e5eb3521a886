#pragma once
// A throwaway PostgreSQL cluster for tests and benchmarks: Debian's server programs make it in a
// fresh temp folder and start it on a free loopback port; it is stopped and removed with the
// object. The server refuses to run as root, so as root every program runs as the system's
// "postgres" user, who then owns the folder. The one role has a random password, so the URLs
// carry a login as a deployment's would. A watchdog process stops and removes the cluster when
// the object goes, and also when the test's process dies without a word (a crash, a kill, a
// sanitizer's exit), so that no server outlives its test.
//
//   Url, CreateDatabase   what a test uses
//   Freeze                the server's processes stopped (SIGSTOP) while its guard lives: a
//                         database that does not answer, whose kernel still takes connections
//   start and stop        initdb, pg_ctl on a port picked by the system, the watchdog
//   Run                   one program to its end, as the cluster's owner, output to a log
#include <arpa/inet.h>
#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempFolder.h"

class PostgresCluster {
 public:
  PostgresCluster() : bin(ServerPrograms()), password(RandomPassword()) {
    if (geteuid() == 0) owner = PostgresUser();
    if (owner) {
      if (chown(folder.Path().c_str(), owner->uid, owner->gid) != 0)
        throw std::runtime_error("cannot hand " + folder.Path().string() + " to the postgres user");
    }
    const std::filesystem::path passwordFile = WriteSecret("password", password + "\n");
    Run({bin / "initdb", "--pgdata=" + Data().string(), "--username=" + role, "--pwfile=" + passwordFile.string(),
         "--auth=scram-sha-256", "--encoding=UTF8", "--no-locale", "--no-sync"});
    StartWatchdog();  // first, so that even a start that fails halfway is cleaned up
    Start();
  }

  // The watchdog hears the end of its pipe, stops the server and removes the folder.
  ~PostgresCluster() {
    close(watchdogPipe);
    char ignored;
    for (ssize_t n; (n = read(watchdogDone, &ignored, 1)) != 0;)
      if (n < 0 && errno != EINTR) break;
    close(watchdogDone);
  }

  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // A connection URL for one database of this cluster, with the role and its password.
  std::string Url(const std::string& database) const {
    return "postgresql://" + role + ":" + password + "@127.0.0.1:" + std::to_string(port) + "/" + database;
  }

  // A new empty database with a name no earlier call gave; its URL.
  std::string CreateDatabase() {
    const std::string name = "store" + std::to_string(++databases);
    const std::filesystem::path passFile =
        WriteSecret("pgpass", "127.0.0.1:" + std::to_string(port) + ":*:" + role + ":" + password + "\n");
    Run({bin / "createdb", "--host=127.0.0.1", "--port=" + std::to_string(port), "--username=" + role,
         "--no-password", name},
        {"PGPASSFILE=" + passFile.string()});
    return Url(name);
  }

  // Stops the postmaster first, so that it starts no more, then every process it started;
  // the guard's end lets them all go on.
  class Frozen {
   public:
    explicit Frozen(std::vector<pid_t> stopped) : stopped(std::move(stopped)) {}
    ~Frozen() {
      for (pid_t pid : stopped) kill(pid, SIGCONT);
    }
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;

   private:
    std::vector<pid_t> stopped;
  };
  std::unique_ptr<Frozen> Freeze() const {
    pid_t postmaster = 0;
    std::ifstream(Data() / "postmaster.pid") >> postmaster;
    if (postmaster <= 0 || kill(postmaster, SIGSTOP) != 0) throw std::runtime_error("cannot stop the cluster's postmaster");
    std::vector<pid_t> stopped = ChildrenOf(postmaster);
    for (pid_t child : stopped) kill(child, SIGSTOP);
    stopped.push_back(postmaster);
    return std::make_unique<Frozen>(std::move(stopped));
  }

  int Port() const { return port; }
  // The role's password, which nothing the service prints may hold.
  const std::string& Password() const { return password; }

 private:
  struct Owner {
    uid_t uid;
    gid_t gid;
  };

  std::filesystem::path Data() const { return folder.Path() / "data"; }

  // A port is free only until somebody takes it, so a start that loses the race picks again.
  void Start() {
    for (int attempt = 0;; ++attempt) {
      port = FreePort();
      try {
        Run({bin / "pg_ctl", "--pgdata=" + Data().string(), "--log=" + (folder.Path() / "server.log").string(),
             "--wait", "--timeout=60",
             "--options=-c listen_addresses=127.0.0.1 -c port=" + std::to_string(port) +
                 " -c unix_socket_directories=" + folder.Path().string(),
             "start"});
        return;
      } catch (const std::runtime_error&) {
        if (attempt == 4) throw;
      }
    }
  }

  // A shell of the cluster's owner that waits for the end of a pipe whose other end only this
  // process holds: it ends when the object goes or the process dies, however it dies. It is an
  // orphan in a session of its own (forked twice), so neither an interrupt of the terminal nor
  // a test runner that ends a timed-out test with all its descendants takes it along; its
  // output pipe closes when it has done its work.
  void StartWatchdog() {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
      throw std::runtime_error("no pipe for the cluster's watchdog");
    const std::string pgCtl = (bin / "pg_ctl").string(), data = Data().string(), path = folder.Path().string();
    const char* argv[] = {"sh", "-c",
                          // A cluster left frozen (Freeze) by a test that died goes on first, or it could not stop.
                          "read _; pm=$(head -n 1 \"$1/postmaster.pid\" 2>/dev/null); "
                          "if [ -n \"$pm\" ]; then kill -CONT \"$pm\"; pkill -CONT -P \"$pm\"; fi 2>/dev/null; "
                          "\"$0\" --pgdata=\"$1\" --mode=immediate --wait stop >/dev/null 2>&1; rm -rf \"$2\"",
                          pgCtl.c_str(), data.c_str(), path.c_str(), nullptr};
    const char* envp[] = {"PATH=/usr/bin:/bin", "LC_ALL=C", nullptr};
    const pid_t middle = fork();
    if (middle == 0) {
      // Only calls that are safe after fork until exec.
      if (fork() != 0) _exit(0);
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      setsid();
      if (owner && (setgroups(0, nullptr) != 0 || setgid(owner->gid) != 0 || setuid(owner->uid) != 0)) _exit(126);
      execve("/bin/sh", const_cast<char**>(argv), const_cast<char**>(envp));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    watchdogPipe = in[1];
    watchdogDone = out[0];
    if (middle < 0) throw std::runtime_error("cannot start the cluster's watchdog");
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
  }

  // The processes whose parent is `parent`, from /proc.
  static std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    DIR* processes = opendir("/proc");
    if (!processes) return children;
    while (const dirent* entry = readdir(processes)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0) continue;
      // The parent is the field after the name, which is in parentheses and may hold blanks.
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      std::getline(stat, line);
      const std::size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream after(line.substr(close + 1));
      char state;
      pid_t ppid = 0;
      if (after >> state >> ppid && ppid == parent) children.push_back(pid);
    }
    closedir(processes);
    return children;
  }

  // The newest installed server's programs: /usr/lib/postgresql/VERSION/bin.
  static std::filesystem::path ServerPrograms() {
    std::optional<std::filesystem::path> best;
    int bestVersion = -1;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", missing)) {
      const std::string name = entry.path().filename().string();
      if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
      if (!std::filesystem::exists(entry.path() / "bin" / "initdb")) continue;
      if (std::stoi(name) > bestVersion) {
        bestVersion = std::stoi(name);
        best = entry.path() / "bin";
      }
    }
    if (!best) throw std::runtime_error("no PostgreSQL server in /usr/lib/postgresql (scripts/setup installs it)");
    return *best;
  }

  static Owner PostgresUser() {
    const passwd* user = getpwnam("postgres");
    if (user == nullptr) throw std::runtime_error("running as root, but there is no postgres user to run the cluster");
    return {user->pw_uid, user->pw_gid};
  }

  static std::string RandomPassword() {
    std::ifstream random("/dev/urandom", std::ios::binary);
    unsigned char bytes[16];
    if (!random.read(reinterpret_cast<char*>(bytes), sizeof bytes)) throw std::runtime_error("cannot read /dev/urandom");
    std::string text;
    char digits[3];
    for (unsigned char byte : bytes) {
      std::snprintf(digits, sizeof digits, "%02x", byte);
      text += digits;
    }
    return text;
  }

  static int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(fd);
    if (!ok) throw std::runtime_error("no free loopback port");
    return ntohs(address.sin_port);
  }

  // A file only the cluster's owner can read.
  std::filesystem::path WriteSecret(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = folder.Write(name, text);
    chmod(file.c_str(), S_IRUSR | S_IWUSR);
    if (owner && chown(file.c_str(), owner->uid, owner->gid) != 0)
      throw std::runtime_error("cannot hand " + file.string() + " to the postgres user");
    return file;
  }

  // Runs the program to its end as the cluster's owner; its output goes to a log in the folder,
  // which a failure carries in its message.
  void Run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) const {
    const std::filesystem::path log = folder.Path() / "programs.log";
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variables = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (const std::string& variable : variables) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) throw std::runtime_error("cannot write " + log.string());
    const pid_t child = fork();
    if (child == 0) {
      // Only calls that are safe after fork until exec.
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      const int in = open("/dev/null", O_RDONLY);
      dup2(in, STDIN_FILENO);
      if (chdir(folder.Path().c_str()) != 0) _exit(126);
      if (owner && (setgroups(0, nullptr) != 0 || setgid(owner->gid) != 0 || setuid(owner->uid) != 0)) _exit(126);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    close(out);
    if (child < 0) throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::ifstream text(log);
      std::stringstream output;
      output << text.rdbuf();
      throw std::runtime_error(arguments[0] + " failed (status " + std::to_string(status) + "): " + output.str());
    }
  }

  const std::string role = "teleturniej";
  TempFolder folder;
  std::filesystem::path bin;
  std::string password;
  std::optional<Owner> owner;
  int port = 0;
  int databases = 0;
  int watchdogPipe = -1;  // its end tells the watchdog to clean up
  int watchdogDone = -1;  // ends when the watchdog has done its work
};
