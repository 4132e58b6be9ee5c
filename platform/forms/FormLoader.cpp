/*
 * Fills a root component from form text, or from the embedded form resource named after its class.
 */
#include "platform/forms/FormLoader.h"

#include "platform/rtl/Resources.h"

void ReadFormText(TComponent* root, const AnsiString& text)
{
    TextToComponent(text, root);
}

void ReadFormResource(TComponent* root, const AnsiString& className)
{
    ReadComponentRes(className, root);
}

bool HasFormResource(const AnsiString& className)
{
    return FindEmbeddedResource(("forms/" + className + ".form").c_str()) != nullptr;
}
