// Forms read from one declaration under one owner: each takes the first free of the declared name,
// "Name_1", "Name_2", ... instead of failing on the second.

#include "platform/forms/FormLoader.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FormRootName, FormsOfOneDeclarationUnderOneOwnerGetFreeNames)
{
    InitializeForms();
    const char* const text = "object Pick: TForm\n  object Ok: TButton\n  end\nend\n";
    TComponent owner(nullptr);
    std::vector<TForm*> forms;
    for (int i = 0; i < 3; ++i) {
        forms.push_back(new TForm(&owner));
        ReadFormText(forms.back(), text);
    }
    EXPECT_EQ(forms[0]->Name(), "Pick");
    EXPECT_EQ(forms[1]->Name(), "Pick_1");
    EXPECT_EQ(forms[2]->Name(), "Pick_2");
    // Each form's own children keep their declared names.
    for (TForm* f : forms)
        EXPECT_NE(f->FindComponent("Ok"), nullptr);
    // A freed name is taken again.
    delete forms[0];
    auto* again = new TForm(&owner);
    ReadFormText(again, text);
    EXPECT_EQ(again->Name(), "Pick");
}
