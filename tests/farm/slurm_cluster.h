// A one-node Slurm cluster of the test's own, on this machine: munged with
// its own key and socket, slurmctld and slurmd on loopback ports, all from a
// configuration in a scratch folder, as a fresh machine would run them
// (ProctrackType=proctrack/linuxproc, TaskPlugin=task/none: no cgroups). Two
// CPUs, so two jobs run at once.
//
// start points SLURM_CONF at the cluster's configuration, so that sbatch,
// squeue and scancel run by this process and its children use it; stop (or
// the destructor) cancels what is left, ends the daemons and removes the
// folder. The daemons also end with the test process if it dies. Main thread
// of a test process; one cluster at a time.
#pragma once
#include <sys/types.h>

#include <string>

class SlurmCluster {
public:
    SlurmCluster() = default;
    ~SlurmCluster() { stop(); }
    SlurmCluster(const SlurmCluster&) = delete;
    SlurmCluster& operator=(const SlurmCluster&) = delete;

    // False with the reason in `error` where Slurm or munge is missing or a
    // daemon would not come up within its bound.
    bool start(std::string* error);
    void stop();
    const std::string& folder() const { return folder_; }

private:
    bool startDaemon(const std::string& name, const std::string& command, pid_t* pid, std::string* error);

    std::string folder_;
    pid_t munged_ = 0;
    pid_t controller_ = 0;
    pid_t node_ = 0;
};
