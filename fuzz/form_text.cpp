// Form declarations read by the form loader into a form of the toolkit (offscreen), with every
// control class the toolkit registers; the loaded form is written back.

#include "fuzz/support/FuzzTarget.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/ModalHook.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Resources.h"
#include "platform/system/Threads.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class TfrmFuzz : public TForm {
    KELVANOR_CLASS(TfrmFuzz, TForm)
public:
    explicit TfrmFuzz(TComponent* Owner)
        : TForm(Owner)
    {
    }
    void FormCreate(TObject*) { }
    void ButtonClick(TObject*) { }
};

KELVANOR_PUBLISHED(TfrmFuzz)
{
    p.Method("FormCreate", &TfrmFuzz::FormCreate);
    p.Method("ButtonClick", &TfrmFuzz::ButtonClick);
}

// Loading a form never opens a modal window.
class TNoModals : public TModalHandler {
public:
    TModalAnswer Answer(const TModalRequest& request) override
    {
        FuzzFail(std::string("a modal window while loading a form: ") + ModalKindName(request.Kind) + " "
            + request.Text.str());
    }
};

void StartToolkit()
{
    static const bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_LOGGING_RULES", "*=false", 1);
        InitializeThreads();
        InitializeGraphics();
        InitializeForms();
        static TNoModals noModals;
        SetModalHandler(&noModals);
        // The toolkit goes before the program ends, as the program's own shutdown takes it down.
        std::atexit([] {
            SetModalHandler(nullptr);
            FinalizeForms();
            FinalizeGraphics();
        });
        return true;
    }();
    (void)started;
}

// Loads the text into a new form; the form written back, or nothing when the text is refused.
AnsiString LoadAndWrite(const AnsiString& text)
{
    std::unique_ptr<TfrmFuzz> form(new TfrmFuzz(nullptr));
    try {
        ReadFormText(form.get(), text);
    } catch (const EReadError&) {
        return AnsiString();
    } catch (const EClassNotFound&) {
        return AnsiString();
    } catch (const EInvalidOperation&) {
        // A property the form cannot take here, e.g. a child window style without its frame.
        return AnsiString();
    }
    return ComponentToText(form.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartToolkit();
    LoadAndWrite(AnsiString(reinterpret_cast<const char*>(data), size));
    // Windows closed by the loader go away with the events of the next round.
    Application->ProcessMessages();
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    StartToolkit();
    std::vector<TFuzzSeed> seeds;
    for (const EmbeddedResource* r = EmbeddedResources(); r->name; ++r) {
        if (std::strncmp(r->name, "forms/", 6) != 0)
            continue;
        const std::string text(reinterpret_cast<const char*>(r->data), r->size);
        seeds.push_back({r->name + 6, text});
        // The same form as the writer puts it.
        const AnsiString written = LoadAndWrite(AnsiString(text));
        if (!written.IsEmpty())
            seeds.push_back({std::string(r->name + 6) + ".written", written.str()});
    }
    return seeds;
}
