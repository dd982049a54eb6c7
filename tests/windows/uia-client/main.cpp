// What a Windows screen reader is told by a program, seen through UI Automation as Narrator and
// NVDA see it: a client of its own process that subscribes to focus changes, to the automation
// events a reader listens for, to property changes and to notifications, and prints each one as
// it comes, a line apiece. On a line "tree" from its input it prints the program's tree of
// elements with their labels, and which has the keyboard focus; on "quit" it ends.
//   uia-client WINDOW-TITLE
// It waits up to a minute for a top-level window of that title. Each subscription is printed with
// its result, since an older UI Automation (Wine's) refuses some of them.
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <string>

#include "UiAutomationClient.h"

namespace {

std::mutex printing;

void Print(const std::string& line) {
  std::lock_guard lock(printing);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string Hex(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
  return text;
}

std::string Utf8(const wchar_t* text, int length) {
  if (text == nullptr || length == 0) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::string Utf8(BSTR text) {
  return Utf8(text, text == nullptr ? 0 : static_cast<int>(SysStringLen(text)));
}

const std::map<int, const char*> kControlTypes = {
    {50000, "Button"},      {50001, "Calendar"},    {50002, "CheckBox"},  {50003, "ComboBox"},
    {50004, "Edit"},        {50005, "Hyperlink"},   {50006, "Image"},     {50007, "ListItem"},
    {50008, "List"},        {50009, "Menu"},        {50010, "MenuBar"},   {50011, "MenuItem"},
    {50012, "ProgressBar"}, {50013, "RadioButton"}, {50014, "ScrollBar"}, {50015, "Slider"},
    {50016, "Spinner"},     {50017, "StatusBar"},   {50018, "Tab"},       {50019, "TabItem"},
    {50020, "Text"},        {50021, "ToolBar"},     {50022, "ToolTip"},   {50023, "Tree"},
    {50024, "TreeItem"},    {50025, "Custom"},      {50026, "Group"},     {50027, "Thumb"},
    {50028, "DataGrid"},    {50029, "DataItem"},    {50030, "Document"},  {50031, "SplitButton"},
    {50032, "Window"},      {50033, "Pane"},        {50034, "Header"},    {50035, "HeaderItem"},
    {50036, "Table"},       {50037, "TitleBar"},    {50038, "Separator"},
};

// The automation events a reader speaks or acts on.
const std::map<uia::EventId, const char*> kEvents = {
    {20000, "ToolTipOpened"},        {20003, "MenuOpened"},  {20006, "AsyncContentLoaded"},
    {20007, "MenuClosed"},           {20009, "Invoked"},     {20012, "ElementSelected"},
    {20014, "TextSelectionChanged"}, {20015, "TextChanged"}, {20016, "WindowOpened"},
    {20017, "WindowClosed"},         {20023, "SystemAlert"}, {20024, "LiveRegionChanged"},
};

const std::map<uia::PropertyId, const char*> kProperties = {
    {uia::kName, "Name"},           {uia::kFullDescription, "FullDescription"},
    {uia::kHelpText, "HelpText"},   {uia::kValue, "Value"},
    {uia::kIsEnabled, "IsEnabled"}, {uia::kToggleState, "ToggleState"},
};

std::string Text(const VARIANT& value) {
  switch (value.vt) {
    case VT_BSTR:
      return '"' + Utf8(value.bstrVal) + '"';
    case VT_BOOL:
      return value.boolVal ? "true" : "false";
    case VT_I4:
      return std::to_string(value.lVal);
    case VT_EMPTY:
      return "empty";
    default:
      return "of variant type " + std::to_string(value.vt);
  }
}

VARIANT Property(uia::Element* element, uia::PropertyId property) {
  VARIANT value;
  VariantInit(&value);
  if (FAILED(element->GetCurrentPropertyValueEx(property, TRUE, &value))) VariantInit(&value);
  return value;
}

std::string StringProperty(uia::Element* element, uia::PropertyId property) {
  VARIANT value = Property(element, property);
  std::string text = value.vt == VT_BSTR ? Utf8(value.bstrVal) : std::string();
  VariantClear(&value);
  return text;
}

bool BoolProperty(uia::Element* element, uia::PropertyId property) {
  VARIANT value = Property(element, property);
  return value.vt == VT_BOOL && value.boolVal;
}

// As a reader would name it: its type, name and description, and whether it has the keyboard
// focus or is disabled.
std::string Describe(uia::Element* element) {
  if (element == nullptr) return "nothing";
  VARIANT type = Property(element, uia::kControlType);
  const auto known = kControlTypes.find(type.vt == VT_I4 ? type.lVal : 0);
  std::string line = known != kControlTypes.end() ? known->second : "element of type " + Text(type);
  line += " \"" + StringProperty(element, uia::kName) + '"';
  const std::string description = StringProperty(element, uia::kFullDescription);
  if (!description.empty()) line += " described \"" + description + '"';
  if (BoolProperty(element, uia::kHasKeyboardFocus)) line += " focused";
  VARIANT enabled = Property(element, uia::kIsEnabled);
  if (enabled.vt == VT_BOOL && !enabled.boolVal) line += " disabled";
  return line;
}

// One object answers for every kind of handler; UI Automation calls it from threads of its own.
class Listener : public uia::EventHandler,
                 public uia::PropertyChangedEventHandler,
                 public uia::FocusChangedEventHandler,
                 public uia::NotificationEventHandler {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::kIidEventHandler)) {
      *object = static_cast<uia::EventHandler*>(this);
    } else if (IsEqualIID(iid, uia::kIidPropertyChangedEventHandler)) {
      *object = static_cast<uia::PropertyChangedEventHandler*>(this);
    } else if (IsEqualIID(iid, uia::kIidFocusChangedEventHandler)) {
      *object = static_cast<uia::FocusChangedEventHandler*>(this);
    } else if (IsEqualIID(iid, uia::kIidNotificationEventHandler)) {
      *object = static_cast<uia::NotificationEventHandler*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  // It lives as long as the program.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE HandleAutomationEvent(uia::Element* sender,
                                                  uia::EventId event) override {
    const auto known = kEvents.find(event);
    Print("event " + (known != kEvents.end() ? std::string(known->second) : std::to_string(event)) +
          ": " + Describe(sender));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE HandlePropertyChangedEvent(uia::Element* sender,
                                                       uia::PropertyId property,
                                                       VARIANT value) override {
    const auto known = kProperties.find(property);
    Print("property " +
          (known != kProperties.end() ? std::string(known->second) : std::to_string(property)) +
          " of " + Describe(sender) + ": " + Text(value));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(uia::Element* sender) override {
    Print("focus: " + Describe(sender));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE HandleNotificationEvent(uia::Element* sender,
                                                    uia::NotificationKind kind,
                                                    uia::NotificationProcessing processing,
                                                    BSTR text, BSTR) override {
    Print("notification " + std::to_string(static_cast<int>(kind)) + "," +
          std::to_string(static_cast<int>(processing)) + " \"" + Utf8(text) + "\" from " +
          Describe(sender));
    return S_OK;
  }
};

void PrintTree(uia::TreeWalker* walker, uia::Element* element, int depth) {
  Print("  " + std::string(static_cast<std::size_t>(depth) * 2, ' ') + Describe(element));
  uia::Element* child = nullptr;
  walker->GetFirstChildElement(element, &child);
  while (child != nullptr) {
    PrintTree(walker, child, depth + 1);
    uia::Element* next = nullptr;
    walker->GetNextSiblingElement(child, &next);
    child->Release();
    child = next;
  }
}

HWND FindTopLevelWindow(const std::wstring& title) {
  for (int tenth = 0; tenth < 600; ++tenth) {
    if (HWND window = FindWindowW(nullptr, title.c_str())) return window;
    Sleep(100);
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: uia-client WINDOW-TITLE\n");
    return 2;
  }
  const std::string titleUtf8 = argv[1];
  std::wstring title(titleUtf8.size(), L'\0');
  title.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, titleUtf8.data(), static_cast<int>(titleUtf8.size()),
                          title.data(), static_cast<int>(title.size()))));

  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  uia::Automation* automation = nullptr;
  HRESULT made = CoCreateInstance(uia::kCuiAutomation8, nullptr, CLSCTX_INPROC_SERVER,
                                  uia::kIidAutomation, reinterpret_cast<void**>(&automation));
  if (FAILED(made)) {
    made = CoCreateInstance(uia::kCuiAutomation, nullptr, CLSCTX_INPROC_SERVER, uia::kIidAutomation,
                            reinterpret_cast<void**>(&automation));
  }
  if (FAILED(made)) {
    Print("no UI Automation: " + Hex(made));
    return 1;
  }
  HWND window = FindTopLevelWindow(title);
  if (window == nullptr) {
    Print("no window \"" + titleUtf8 + "\"");
    return 1;
  }
  uia::Element* root = nullptr;
  const HRESULT found = automation->ElementFromHandle(window, &root);
  if (FAILED(found) || root == nullptr) {
    Print("no element for the window: " + Hex(found));
    return 1;
  }
  uia::TreeWalker* walker = nullptr;
  uia::Condition* everything = nullptr;
  if (SUCCEEDED(automation->get_RawViewCondition(&everything))) {
    automation->CreateTreeWalker(everything, &walker);
    everything->Release();
  }

  static Listener listener;
  Print("subscribed to focus changes: " +
        Hex(automation->AddFocusChangedEventHandler(nullptr, &listener)));
  for (const auto& [event, name] : kEvents) {
    Print(std::string("subscribed to ") + name + ": " +
          Hex(automation->AddAutomationEventHandler(event, root, uia::TreeScope::Subtree, nullptr,
                                                    &listener)));
  }
  uia::PropertyId properties[std::size(kProperties)];
  std::size_t count = 0;
  for (const auto& [property, name] : kProperties) properties[count++] = property;
  Print(
      "subscribed to property changes: " +
      Hex(automation->AddPropertyChangedEventHandlerNativeArray(
          root, uia::TreeScope::Subtree, nullptr, &listener, properties, static_cast<int>(count))));
  uia::Automation5* automation5 = nullptr;
  HRESULT notifications =
      automation->QueryInterface(uia::kIidAutomation5, reinterpret_cast<void**>(&automation5));
  if (SUCCEEDED(notifications)) {
    notifications =
        automation5->AddNotificationEventHandler(root, uia::TreeScope::Subtree, nullptr, &listener);
  }
  Print("subscribed to notifications: " + Hex(notifications));

  Print("ready");

  for (std::string command; std::getline(std::cin, command);) {
    if (!command.empty() && command.back() == '\r') command.pop_back();
    if (command == "tree") {
      Print("tree:");
      if (walker != nullptr) PrintTree(walker, root, 0);
      Print("end of tree");
    } else if (command == "quit") {
      break;
    }
  }
  automation->RemoveAllEventHandlers();
  if (automation5 != nullptr) automation5->Release();
  if (walker != nullptr) walker->Release();
  root->Release();
  automation->Release();
  CoUninitialize();
  return 0;
}
