#pragma once

// The client side of UI Automation that MinGW-w64 10's headers leave out: the interfaces a
// screen reader calls, as UIAutomationClient.h declares them, with the identifiers this client
// needs. Each table keeps every method in its place; those the client never calls keep their name
// but not their parameters, and the tables stop after the last method it calls. Names are the
// client's own, so that a later MinGW-w64 with the full header cannot clash with them. The client
// calls what Windows and Wine 10 both have: Wine 10 answers GetCurrentPropertyValue and the
// ready-made tree walkers with E_NOTIMPL, but GetCurrentPropertyValueEx, and a walker made from
// the raw view's condition, work on both.
#include <ole2.h>
#include <oleauto.h>
#include <windows.h>

namespace uia {

enum class TreeScope : int { Element = 1, Children = 2, Descendants = 4, Subtree = 7 };

enum class NotificationKind : int {
  ItemAdded = 0,
  ItemRemoved = 1,
  ActionCompleted = 2,
  ActionAborted = 3,
  Other = 4,
};

enum class NotificationProcessing : int {
  ImportantAll = 0,
  ImportantMostRecent = 1,
  All = 2,
  MostRecent = 3,
  CurrentThenMostRecent = 4,
};

using PropertyId = int;
using EventId = int;

struct Element;
struct CacheRequest;

struct Condition : IUnknown {};

struct Element : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRuntimeId() = 0;
  virtual HRESULT STDMETHODCALLTYPE FindFirst() = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAll() = 0;
  virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache() = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache() = 0;
  virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(PropertyId property,
                                                              BOOL ignoreDefaultValue,
                                                              VARIANT* value) = 0;
};

struct TreeWalker : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParentElement() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFirstChildElement(Element* element, Element** first) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetLastChildElement() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNextSiblingElement(Element* element, Element** next) = 0;
};

struct EventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE HandleAutomationEvent(Element* sender, EventId event) = 0;
};

struct PropertyChangedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE HandlePropertyChangedEvent(Element* sender, PropertyId property,
                                                               VARIANT value) = 0;
};

struct FocusChangedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(Element* sender) = 0;
};

struct NotificationEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE HandleNotificationEvent(Element* sender, NotificationKind kind,
                                                            NotificationProcessing processing,
                                                            BSTR text, BSTR activityId) = 0;
};

// IUIAutomation.
struct Automation : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CompareElements() = 0;
  virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRootElement() = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND window, Element** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromPoint() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFocusedElement() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRootElementBuildCache() = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromHandleBuildCache() = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromPointBuildCache() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFocusedElementBuildCache() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker(Condition* condition, TreeWalker** walker) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContentViewWalker() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RawViewCondition(Condition** condition) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ControlViewCondition() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContentViewCondition() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateCacheRequest() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateFalseCondition() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreatePropertyCondition() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreatePropertyConditionEx() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateAndCondition() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateAndConditionFromArray() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateAndConditionFromNativeArray() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateOrCondition() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateOrConditionFromArray() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateOrConditionFromNativeArray() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateNotCondition() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddAutomationEventHandler(EventId event, Element* element,
                                                              TreeScope scope,
                                                              CacheRequest* cacheRequest,
                                                              EventHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveAutomationEventHandler() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandlerNativeArray(
      Element* element, TreeScope scope, CacheRequest* cacheRequest,
      PropertyChangedEventHandler* handler, PropertyId* properties, int propertyCount) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandler() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemovePropertyChangedEventHandler() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddStructureChangedEventHandler() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveStructureChangedEventHandler() = 0;
  virtual HRESULT STDMETHODCALLTYPE
  AddFocusChangedEventHandler(CacheRequest* cacheRequest, FocusChangedEventHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFocusChangedEventHandler() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveAllEventHandlers() = 0;
  virtual HRESULT STDMETHODCALLTYPE IntNativeArrayToSafeArray() = 0;
  virtual HRESULT STDMETHODCALLTYPE IntSafeArrayToNativeArray() = 0;
  virtual HRESULT STDMETHODCALLTYPE RectToVariant() = 0;
  virtual HRESULT STDMETHODCALLTYPE VariantToRect() = 0;
  virtual HRESULT STDMETHODCALLTYPE SafeArrayToRectNativeArray() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateProxyFactoryEntry() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ProxyFactoryMapping() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPropertyProgrammaticName() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPatternProgrammaticName() = 0;
  virtual HRESULT STDMETHODCALLTYPE PollForPotentialSupportedPatterns() = 0;
  virtual HRESULT STDMETHODCALLTYPE PollForPotentialSupportedProperties() = 0;
  virtual HRESULT STDMETHODCALLTYPE CheckNotSupported() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ReservedNotSupportedValue() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ReservedMixedAttributeValue() = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromIAccessible() = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromIAccessibleBuildCache() = 0;
};

// IUIAutomation2 to IUIAutomation5, for the notification event of Windows 10 1709 and later.
struct Automation5 : Automation {
  virtual HRESULT STDMETHODCALLTYPE get_AutoSetFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AutoSetFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ConnectionTimeout() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ConnectionTimeout() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TransactionTimeout() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TransactionTimeout() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddTextEditTextChangedEventHandler() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveTextEditTextChangedEventHandler() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddChangesEventHandler() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveChangesEventHandler() = 0;
  virtual HRESULT STDMETHODCALLTYPE
  AddNotificationEventHandler(Element* element, TreeScope scope, CacheRequest* cacheRequest,
                              NotificationEventHandler* handler) = 0;
};

inline constexpr CLSID kCuiAutomation = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
inline constexpr CLSID kCuiAutomation8 = {
    0xe22ad333, 0xb25f, 0x460c, {0x83, 0xd0, 0x05, 0x81, 0x10, 0x73, 0x95, 0xc9}};
inline constexpr IID kIidAutomation = {
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
inline constexpr IID kIidAutomation5 = {
    0x25f700c8, 0xd816, 0x4057, {0xa9, 0xdc, 0x3c, 0xbd, 0xee, 0x77, 0xe2, 0x56}};
inline constexpr IID kIidEventHandler = {
    0x146c3c17, 0xf12e, 0x4e22, {0x8c, 0x27, 0xf8, 0x94, 0xb9, 0xb7, 0x9c, 0x69}};
inline constexpr IID kIidPropertyChangedEventHandler = {
    0x40cd37d4, 0xc756, 0x4b0c, {0x8c, 0x6f, 0xbd, 0xdf, 0xee, 0xb1, 0x3b, 0x50}};
inline constexpr IID kIidFocusChangedEventHandler = {
    0xc270f6b5, 0x5c69, 0x4290, {0x97, 0x45, 0x7a, 0x7f, 0x97, 0x16, 0x94, 0x68}};
inline constexpr IID kIidNotificationEventHandler = {
    0xc7cb2637, 0xe6c2, 0x4d0c, {0x85, 0xde, 0x49, 0x48, 0xc0, 0x21, 0x75, 0xc7}};

inline constexpr PropertyId kControlType = 30003;
inline constexpr PropertyId kName = 30005;
inline constexpr PropertyId kHasKeyboardFocus = 30008;
inline constexpr PropertyId kIsEnabled = 30010;
inline constexpr PropertyId kHelpText = 30013;
inline constexpr PropertyId kValue = 30045;
inline constexpr PropertyId kToggleState = 30086;
inline constexpr PropertyId kFullDescription = 30159;

}  // namespace uia
