/*
 * Makes the tree view, list view, date-time picker and splitter classes known through one
 * templated registration call.
 */
#include "platform/forms/ViewControls.h"

#include "platform/forms/DateTimePicker.h"
#include "platform/forms/ListView.h"
#include "platform/forms/Splitter.h"
#include "platform/forms/TreeView.h"

void RegisterViewControlClasses()
{
    RegisterClassesOf<TTreeView, TListView, TDateTimePicker, TSplitter>();
}
