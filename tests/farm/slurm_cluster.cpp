/*
 * Brings up a one-node Slurm cluster on the loopback for the tests: it checks that the programs
 * are installed, makes a temporary folder holding a random munge key and a configuration with two
 * ports picked free, then starts munged, the controller and the node daemon as children and waits
 * until sinfo reports the node idle. start sets SLURM_CONF in this process's environment, so Slurm
 * commands run after it read this cluster's configuration. stop cancels the user's jobs, ends the
 * daemons node first and munged last, then deletes the folder unless PD_E2E_KEEP is set.
 */
#include "slurm_cluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "harness.h"

namespace {

// A loopback port free now (the kernel picks it; the daemons bind it soon after).
int freePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // The port in the address is zero, so bind lets the kernel choose one, and getsockname reads
    // back which one it chose.
    if (s >= 0 && bind(s, (sockaddr*)&address, sizeof address) == 0 &&
        getsockname(s, (sockaddr*)&address, &length) == 0)
        port = ntohs(address.sin_port);
    // Closing frees the port, so another process could take it before the daemons bind it. Any
    // failure leaves the result at 0, which start treats as an error.
    if (s >= 0) close(s);
    return port;
}

bool installed(const char* program) {
    return e2e::runCommand({"sh", "-c", std::string("command -v ") + program}, nullptr, 10) == 0;
}

std::string hostName() {
    char name[256] = "";
    // Passing one byte less than the buffer keeps the final zero in place even when a long name is
    // truncated.
    gethostname(name, sizeof name - 1);
    std::string text = name;
    // Only the short name is kept, so "a.b" gives "a".
    return text.substr(0, text.find('.'));
}

bool writeFile(const std::string& path, const std::string& text, mode_t mode) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    // The stream is checked after close, so a failed write or close is reported before the mode is
    // applied.
    return out && chmod(path.c_str(), mode) == 0;
}

std::string configuration(const std::string& folder, int controllerPort, int nodePort) {
    const std::string host = hostName();
    std::ostringstream c;
    c << "ClusterName=pdtest\n"
      << "SlurmctldHost=" << host << "(127.0.0.1)\n"
      << "SlurmctldPort=" << controllerPort << "\nSlurmdPort=" << nodePort << "\n"
      << "SlurmUser=root\nSlurmdUser=root\n"
      << "AuthType=auth/munge\nCredType=cred/munge\n"
      << "AuthInfo=socket=" << folder << "/munge/munge.socket\n"
      << "StateSaveLocation=" << folder << "/state\nSlurmdSpoolDir=" << folder << "/spool\n"
      << "SlurmctldPidFile=" << folder << "/slurmctld.pid\nSlurmdPidFile=" << folder << "/slurmd.pid\n"
      << "SlurmctldLogFile=" << folder << "/slurmctld.log\nSlurmdLogFile=" << folder << "/slurmd.log\n"
      << "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
      << "JobAcctGatherType=jobacct_gather/none\nAccountingStorageType=accounting_storage/none\n"
      << "JobCompType=jobcomp/none\nMpiDefault=none\n"
      << "SchedulerType=sched/backfill\nSelectType=select/cons_tres\nSelectTypeParameters=CR_CPU\n"
      << "ReturnToService=2\nKillWait=5\nMinJobAge=600\n"
      << "NodeName=pdnode NodeHostname=" << host << " NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN\n"
      << "PartitionName=pd Nodes=pdnode Default=YES MaxTime=INFINITE State=UP\n";
    return c.str();
}

void endDaemon(pid_t* pid) {
    if (*pid <= 0) return;
    kill(*pid, SIGTERM);
    int status = 0;
    // The daemon gets up to 20 s after SIGTERM, checked every 0.05 s; only then is it killed and
    // waited for. Setting the pid to zero makes a second call do nothing.
    if (!e2e::waitUntil([&] { return waitpid(*pid, &status, WNOHANG) == *pid; }, 20, 0.05)) {
        kill(*pid, SIGKILL);
        waitpid(*pid, &status, 0);
    }
    *pid = 0;
}

}  // namespace

// Each daemon in the foreground as a child of the test, its output in the
// folder, killed with the test process should that die first.
bool SlurmCluster::startDaemon(const std::string& name, const std::string& command, pid_t* pid,
                               std::string* error) {
    const std::string log = folder_ + "/" + name + ".out";
    // Buffers are flushed first so the child does not write the parent's pending output a second
    // time.
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // If the test process dies, the kernel kills the daemon, so no cluster is left running.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        // Descriptors inherited from the test are closed, so the daemon holds none of its files or
        // sockets open.
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        // exec replaces the shell, so the recorded pid is the daemon's own and endDaemon's signals
        // reach it.
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), (char*)nullptr);
        // _exit runs only when exec failed, and it skips the parent's exit handlers.
        _exit(127);
    }
    if (child < 0) {
        *error = "cannot start " + name;
        return false;
    }
    *pid = child;
    return true;
}

bool SlurmCluster::start(std::string* error) {
    for (const char* program : {"munged", "slurmctld", "slurmd", "sbatch", "squeue", "scancel"}) {
        if (!installed(program)) {
            *error = std::string(program) + " is not installed (packages munge, slurmctld, slurmd, slurm-client)";
            return false;
        }
    }
    char pattern[] = "/tmp/pd-slurm-XXXXXX";
    if (!mkdtemp(pattern)) {
        *error = "cannot make a scratch folder";
        return false;
    }
    folder_ = pattern;
    // munged wants its socket's folder open to all and its key private.
    chmod(folder_.c_str(), 0755);
    for (const char* sub : {"/munge", "/state", "/spool"}) mkdir((folder_ + sub).c_str(), 0755);
    chmod((folder_ + "/munge").c_str(), 0711);
    std::string key;
    std::ifstream random("/dev/urandom", std::ios::binary);
    key.resize(1024);
    random.read(&key[0], (std::streamsize)key.size());
    const int controllerPort = freePort();
    const int nodePort = freePort();
    const std::string conf = folder_ + "/slurm.conf";
    // Any of these failures stops start: a short read of the key, a failed write, or a port of 0.
    if (!random || !writeFile(folder_ + "/munge/munge.key", key, 0400) ||
        !writeFile(conf, configuration(folder_, controllerPort, nodePort), 0644) || controllerPort == 0 ||
        nodePort == 0) {
        *error = "cannot write the cluster's key and configuration in " + folder_;
        return false;
    }
    // The controller and node daemons, started below, also inherit this setting.
    setenv("SLURM_CONF", conf.c_str(), 1);

    const std::string m = folder_ + "/munge/";
    if (!startDaemon("munged",
                     "munged -F --key-file=" + m + "munge.key --socket=" + m + "munge.socket --pid-file=" + m +
                         "munged.pid --log-file=" + m + "munged.log --seed-file=" + m + "munged.seed",
                     &munged_, error))
        return false;
    struct stat info;
    // The Slurm daemons authenticate through this socket, so they start only once it exists, after
    // at most 30 s of waiting.
    if (!e2e::waitUntil([&] { return stat((m + "munge.socket").c_str(), &info) == 0; }, 30)) {
        *error = "munged did not start (" + folder_ + "/munged.out)";
        return false;
    }
    // With -D each daemon stays in the foreground, so its pid remains the child's.
    if (!startDaemon("slurmctld", "slurmctld -D -f " + conf, &controller_, error) ||
        !startDaemon("slurmd", "slurmd -D -f " + conf + " -N pdnode", &node_, error))
        return false;
    // Up once the node is idle in its partition.
    std::string state;
    // sinfo is polled every 0.5 s for up to 60 s. state keeps the last answer so the error message
    // can show it.
    if (!e2e::waitUntil(
            [&] {
                e2e::runCommand({"sinfo", "-h", "-o", "%T"}, &state, 10);
                return state.find("idle") != std::string::npos;
            },
            60, 0.5)) {
        *error = "the cluster did not come up (node state \"" + state + "\"; logs in " + folder_ + ")";
        return false;
    }
    return true;
}

void SlurmCluster::stop() {
    // Jobs are cancelled only when the controller was started, since scancel needs it to answer.
    if (controller_ > 0) e2e::runCommand({"scancel", "--full", "--user=" + std::to_string(getuid())}, nullptr, 30);
    endDaemon(&node_);
    endDaemon(&controller_);
    endDaemon(&munged_);
    // With PD_E2E_KEEP set, the folder with its logs stays for inspection.
    if (!folder_.empty() && !std::getenv("PD_E2E_KEEP")) e2e::runCommand({"rm", "-rf", folder_}, nullptr, 60);
    folder_.clear();
}
