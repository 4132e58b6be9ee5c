#pragma once

#include "platform/system/Threads.h"

#include <atomic>

// Paces one title display: shows the title form once asked to, hides it when the request is
// withdrawn, and then ends. Every change of the user interface runs on the user-interface thread.
class CLogoThread : public TThread {
public:
    explicit CLogoThread(bool CreateSuspended);
    ~CLogoThread() override;

    // True while the title form is to be shown; written by the user-interface thread.
    std::atomic<bool> ShowRequest {false};

    // Pause between two looks at ShowRequest.
    static constexpr unsigned PollInterval = 10;

protected:
    void Execute() override;

private:
    void ShowTitle();
    void HideTitle();
};

// The title form is shown by a title thread right now.
extern std::atomic<bool> TitleShown;
