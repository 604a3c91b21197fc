#pragma once

#include <string>
#include <vector>

// Each verb takes its arguments (after the verb) and returns the process's exit code. Errors go
// to stderr as one line naming the file and the problem.
int RunTimecode(const std::vector<std::string>& args);
int RunDump(const std::vector<std::string>& args);
int RunConvert(const std::vector<std::string>& args);
int RunEval(const std::vector<std::string>& args);
int RunTexture(const std::vector<std::string>& args);
int RunRender(const std::vector<std::string>& args);
int RunPlan(const std::vector<std::string>& args);
int RunTimeline(const std::vector<std::string>& args);
int RunMovie(const std::vector<std::string>& args);
int RunBatch(const std::vector<std::string>& args);
int RunVtr(const std::vector<std::string>& args);
int RunScript(const std::vector<std::string>& args);
int RunStoryboard(const std::vector<std::string>& args);
int RunParts(const std::vector<std::string>& args);
int RunScreenplay(const std::vector<std::string>& args);
int RunShots(const std::vector<std::string>& args);

// "kestrel-cli: " + message on stderr; returns the failure exit code.
int Fail(const std::string& message);
