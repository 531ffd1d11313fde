/*
 * Drives COM automation objects by name: creating one from a ProgID, putting and getting
 * properties, and calling methods. Every put, get or call first binds the name to a dispatch id
 * through the object's type information and collects the declared argument types. It then fills
 * argument slots in reverse order, converting each value to a declared scalar type where there is
 * one, and invokes the member. AutomationObject owns one IDispatch reference and AutomationVariant
 * owns one VARIANT, while ComReference releases the interim references of creation and binding.
 * Failures give false or an empty variant, never an error.
 */
#include "runtime/automation.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "text/utf16_text.h"

namespace {

// Releases a COM reference when it goes out of scope.
template <class Interface>
class ComReference {
public:
    ComReference() = default;
    ~ComReference() {
        if (pointer_) pointer_->Release();
    }
    ComReference(const ComReference&) = delete;
    ComReference& operator=(const ComReference&) = delete;

    Interface* Get() const { return pointer_; }
    // Any pointer held before is overwritten, not released, so this is handed only to calls that
    // fill an empty holder.
    Interface** Out() { return &pointer_; }
    void** OutVoid() { return reinterpret_cast<void**>(&pointer_); }
    // Ownership of the reference passes to the caller, and the destructor then releases nothing.
    Interface* Detach() { return std::exchange(pointer_, nullptr); }

private:
    Interface* pointer_ = nullptr;
};

// Chooses which invoke kinds ReadArgumentTypes searches for, and in which order.
enum class MemberUse { Get, Put, Call };

// A member bound by name: its dispatch id and, when the type information
// declares them, the types its arguments are converted to before the call
// (VT_EMPTY: pass the argument as it is).
struct MemberBinding {
    // The id stays DISPID_UNKNOWN until a lookup succeeds.
    DISPID id = DISPID_UNKNOWN;
    std::vector<VARTYPE> argumentTypes;
};

// The declared type an argument is converted to, or VT_EMPTY for the types
// that the callee takes as they come (VARIANT, objects, records, arrays).
VARTYPE ConvertibleType(const TYPEDESC& declared) {
    VARTYPE type = declared.vt;
    // One pointer level is looked through, so a parameter declared as a pointer to BSTR converts
    // its argument to VT_BSTR.
    if (type == VT_PTR && declared.lptdesc) type = declared.lptdesc->vt;
    switch (type) {
        case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
        case VT_INT: case VT_UINT: case VT_I8: case VT_UI8: case VT_R4: case VT_R8:
        case VT_CY: case VT_DATE: case VT_BSTR: case VT_BOOL: case VT_DECIMAL:
            return type;
        default:
            return VT_EMPTY;
    }
}

// The argument types of a function description, without the return value
// and locale parameters that the caller never passes.
std::vector<VARTYPE> ArgumentTypesOf(const FUNCDESC& function) {
    std::vector<VARTYPE> types;
    for (SHORT i = 0; i < function.cParams; ++i) {
        const ELEMDESC& parameter = function.lprgelemdescParam[i];
        const USHORT flags = parameter.paramdesc.wParamFlags;
        // A method declared (BSTR a, [retval] long* r) yields the one type {VT_BSTR}.
        if (flags & (PARAMFLAG_FRETVAL | PARAMFLAG_FLCID)) continue;
        types.push_back(ConvertibleType(parameter.tdesc));
    }
    return types;
}

// Finds the description of the member in the type information and keeps the
// types of the arguments that this use passes.
void ReadArgumentTypes(ITypeInfo* typeInfo, MemberUse use, MemberBinding& binding) {
    TYPEATTR* attributes = nullptr;
    // Only the two counts are needed, so the attributes are released before the search starts.
    if (FAILED(typeInfo->GetTypeAttr(&attributes)) || !attributes) return;
    const WORD functionCount = attributes->cFuncs;
    const WORD variableCount = attributes->cVars;
    typeInfo->ReleaseTypeAttr(attributes);

    // A get and a put of one property share a member id, so the invoke kind picks the description.
    // Get tries a property get before a function, Call tries the reverse, and Put tries put before
    // putref. The first match in that order wins.
    INVOKEKIND preferred[2] = {INVOKE_PROPERTYGET, INVOKE_FUNC};
    if (use == MemberUse::Put) {
        preferred[0] = INVOKE_PROPERTYPUT;
        preferred[1] = INVOKE_PROPERTYPUTREF;
    } else if (use == MemberUse::Call) {
        std::swap(preferred[0], preferred[1]);
    }
    for (INVOKEKIND kind : preferred) {
        for (WORD i = 0; i < functionCount; ++i) {
            FUNCDESC* function = nullptr;
            if (FAILED(typeInfo->GetFuncDesc(i, &function)) || !function) continue;
            const bool found = function->memid == binding.id && function->invkind == kind;
            if (found) binding.argumentTypes = ArgumentTypesOf(*function);
            // The description is released whether or not it matched, before either leaving the
            // loop or going on to the next one.
            typeInfo->ReleaseFuncDesc(function);
            if (!found) continue;
            // A put passes only the new value, which is the last parameter.
            if (use == MemberUse::Put && !binding.argumentTypes.empty())
                binding.argumentTypes = {binding.argumentTypes.back()};
            return;
        }
    }
    // Properties of a dispatch interface may be declared as variables.
    for (WORD i = 0; i < variableCount; ++i) {
        VARDESC* variable = nullptr;
        if (FAILED(typeInfo->GetVarDesc(i, &variable)) || !variable) continue;
        const bool found = variable->memid == binding.id;
        if (found && use == MemberUse::Put)
            binding.argumentTypes = {ConvertibleType(variable->elemdescVar.tdesc)};
        typeInfo->ReleaseVarDesc(variable);
        if (found) return;
    }
}

// Binds a member name on each call through the object's type information.
bool BindMember(IDispatch* object, const Text& name, MemberUse use, MemberBinding& binding) {
    std::wstring wideName = TextToWide(name);
    // An empty name fails before any COM call is made.
    if (wideName.empty()) return false;
    LPOLESTR names[1] = {wideName.data()};

    ComReference<ITypeInfo> typeInfo;
    // Asks for type information at index 0 in the user's locale; the id comes from the same type
    // information whose descriptions are then read.
    if (SUCCEEDED(object->GetTypeInfo(0, GetUserDefaultLCID(), typeInfo.Out())) && typeInfo.Get() &&
        SUCCEEDED(typeInfo.Get()->GetIDsOfNames(names, 1, &binding.id))) {
        ReadArgumentTypes(typeInfo.Get(), use, binding);
        return true;
    }
    // Some objects answer GetTypeInfo with an error but know their names
    // (the match collections and matches of "VBScript.RegExp" under Wine):
    // bind through the dispatch interface itself and pass arguments unconverted.
    binding.argumentTypes.clear();
    // Without type information, argumentTypes stays empty, so ArgumentType gives VT_EMPTY for
    // every position.
    return SUCCEEDED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &binding.id));
}

// The argument slots of one Invoke, in the reverse order that COM wants.
// Slots that hold a shallow copy of the caller's value are not cleared here;
// those made by a conversion are.
class ArgumentSlots {
public:
    // Every slot starts as VT_EMPTY and is not owned, so a slot left unset is passed as empty and
    // is not cleared.
    explicit ArgumentSlots(std::size_t count) : slots_(count), owned_(count, false) {
        for (VARIANT& slot : slots_) VariantInit(&slot);
    }
    ~ArgumentSlots() {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (owned_[i]) VariantClear(&slots_[i]);
    }
    ArgumentSlots(const ArgumentSlots&) = delete;
    ArgumentSlots& operator=(const ArgumentSlots&) = delete;

    // Sets argument number position (left to right) to value, converted to
    // type unless type is VT_EMPTY. False when the conversion failed.
    bool SetByValue(std::size_t position, const VARIANT& value, VARTYPE type) {
        VARIANT& slot = SlotOf(position);
        // Arrays (byte data among them) go to the callee as they are.
        const bool convert = type != VT_EMPTY && value.vt != type && (value.vt & VT_ARRAY) == 0;
        if (!convert) {
            // The copy is shallow: the slot borrows the caller's strings or interfaces, so the
            // caller's value must outlive the Invoke, and the destructor leaves it alone.
            std::memcpy(&slot, &value, sizeof(VARIANT));
            return true;
        }
        // The slot is marked before the conversion, so the destructor clears whatever the
        // conversion left there, even when it failed.
        owned_[slots_.size() - 1 - position] = true;
        return SUCCEEDED(VariantChangeType(&slot, const_cast<VARIANT*>(&value), 0, type));
    }

    void SetByReference(std::size_t position, VARIANT& value) {
        VARIANT& slot = SlotOf(position);
        slot.vt = VT_BYREF | VT_VARIANT;
        // The callee writes through to the caller's VARIANT, so out-parameters come back in the
        // caller's AutomationVariant.
        slot.pvarVal = &value;
    }

    VARIANT* Data() { return slots_.empty() ? nullptr : slots_.data(); }
    UINT Count() const { return static_cast<UINT>(slots_.size()); }

private:
    // Position 0 is the last slot: arguments a, b, c are stored as c, b, a.
    VARIANT& SlotOf(std::size_t position) { return slots_[slots_.size() - 1 - position]; }

    std::vector<VARIANT> slots_;
    std::vector<bool> owned_;
};

VARTYPE ArgumentType(const MemberBinding& binding, std::size_t position) {
    // Positions past the declared types, and members bound without type information, pass their
    // values unconverted.
    return position < binding.argumentTypes.size() ? binding.argumentTypes[position] : static_cast<VARTYPE>(VT_EMPTY);
}

void ClearExceptionInfo(EXCEPINFO& exception) {
    // The deferred fill-in runs first, so the strings it fills in are freed as well.
    if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
}

// Invokes the member; false when the call failed. The result, if wanted, is
// stored in result (left empty on failure).
bool InvokeMember(IDispatch* object, DISPID id, WORD flags, ArgumentSlots& arguments, VARIANT* result) {
    DISPPARAMS parameters{};
    parameters.rgvarg = arguments.Data();
    parameters.cArgs = arguments.Count();
    DISPID putId = DISPID_PROPERTYPUT;
    // IDispatch::Invoke requires the value of a property put to be named DISPID_PROPERTYPUT.
    if (flags & DISPATCH_PROPERTYPUT) {
        parameters.rgdispidNamedArgs = &putId;
        parameters.cNamedArgs = 1;
    }
    EXCEPINFO exception{};
    UINT argumentError = 0;
    const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result,
                                      &exception, &argumentError);
    // The exception text is freed on success and on failure alike, and is never reported.
    ClearExceptionInfo(exception);
    if (FAILED(hr)) {
        // A failed call leaves no partial result behind for the caller.
        if (result) VariantClear(result);
        return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- AutomationObject

AutomationObject::~AutomationObject() { Reset(); }

AutomationObject::AutomationObject(AutomationObject&& other) noexcept
    : dispatch_(std::exchange(other.dispatch_, nullptr)) {}

AutomationObject& AutomationObject::operator=(AutomationObject&& other) noexcept {
    // Reset releases the reference held before and takes over other's reference.
    if (this != &other) Reset(std::exchange(other.dispatch_, nullptr));
    return *this;
}

void AutomationObject::Reset(IDispatch* takenReference) {
    IDispatch* previous = std::exchange(dispatch_, takenReference);
    if (previous) previous->Release();
}

AutomationObject AutomationObject::Share() const {
    // The added reference belongs to the returned holder, so each of the two holders releases one.
    // A null dispatch stays null.
    if (dispatch_) dispatch_->AddRef();
    return AutomationObject(dispatch_);
}

// ---------------------------------------------------------------- AutomationVariant

AutomationVariant::AutomationVariant() { VariantInit(&value_); }

AutomationVariant::~AutomationVariant() { VariantClear(&value_); }

AutomationVariant::AutomationVariant(AutomationVariant&& other) noexcept {
    // A bitwise move: other is reset to VT_EMPTY, so only this variant clears the value.
    std::memcpy(&value_, &other.value_, sizeof(VARIANT));
    VariantInit(&other.value_);
}

AutomationVariant& AutomationVariant::operator=(AutomationVariant&& other) noexcept {
    if (this != &other) {
        VariantClear(&value_);
        std::memcpy(&value_, &other.value_, sizeof(VARIANT));
        VariantInit(&other.value_);
    }
    return *this;
}

AutomationVariant::AutomationVariant(const AutomationVariant& other) {
    VariantInit(&value_);
    // A deep copy; the const_cast is there because VariantCopy takes a non-const source.
    VariantCopy(&value_, const_cast<VARIANT*>(&other.value_));
}

AutomationVariant& AutomationVariant::operator=(const AutomationVariant& other) {
    if (this != &other) {
        VARIANT copy;
        VariantInit(&copy);
        // The copy is taken before the old value is cleared, so the old value is freed only after
        // the new one exists.
        VariantCopy(&copy, const_cast<VARIANT*>(&other.value_));
        VariantClear(&value_);
        std::memcpy(&value_, &copy, sizeof(VARIANT));
    }
    return *this;
}

AutomationVariant AutomationVariant::FromBool(bool value) {
    AutomationVariant variant;
    variant.value_.vt = VT_BOOL;
    variant.value_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return variant;
}

AutomationVariant AutomationVariant::FromInt(std::int32_t value) {
    AutomationVariant variant;
    variant.value_.vt = VT_I4;
    variant.value_.lVal = value;
    return variant;
}

AutomationVariant AutomationVariant::FromDouble(double value) {
    AutomationVariant variant;
    variant.value_.vt = VT_R8;
    variant.value_.dblVal = value;
    return variant;
}

AutomationVariant AutomationVariant::FromText(const Text& value) {
    AutomationVariant variant;
    const std::wstring wide = TextToWide(value);
    BSTR string = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    // If the string cannot be allocated, the variant stays VT_EMPTY.
    if (string) {
        variant.value_.vt = VT_BSTR;
        variant.value_.bstrVal = string;
    }
    return variant;
}

AutomationVariant AutomationVariant::FromBytes(const ByteData& value) {
    AutomationVariant variant;
    // Empty data still makes an array, one of zero elements, and then skips the copy; only a
    // failed creation gives VT_EMPTY.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(value.size()));
    if (!array) return variant;
    if (!value.empty()) {
        void* data = nullptr;
        if (FAILED(SafeArrayAccessData(array, &data))) {
            SafeArrayDestroy(array);
            return variant;
        }
        std::memcpy(data, value.data(), value.size());
        SafeArrayUnaccessData(array);
    }
    variant.value_.vt = VT_ARRAY | VT_UI1;
    variant.value_.parray = array;
    return variant;
}

Text AutomationVariant::ToText() const {
    // Empty and null values give empty text without a conversion.
    if (value_.vt == VT_EMPTY || value_.vt == VT_NULL) return {};
    if (value_.vt == VT_BSTR) return WideToText(value_.bstrVal, SysStringLen(value_.bstrVal));
    VARIANT converted;
    VariantInit(&converted);
    Text text;
    // Any other type is converted to a BSTR copy, so VT_I4 42 gives "42". A failed conversion
    // gives empty text.
    if (SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT*>(&value_), 0, VT_BSTR)) &&
        converted.vt == VT_BSTR)
        text = WideToText(converted.bstrVal, SysStringLen(converted.bstrVal));
    VariantClear(&converted);
    return text;
}

double AutomationVariant::ToNumber() const {
    VARIANT converted;
    VariantInit(&converted);
    double number = 0;
    // A value that does not convert, such as the text "abc", gives 0.
    if (SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT*>(&value_), 0, VT_R8)))
        number = converted.dblVal;
    VariantClear(&converted);
    return number;
}

AutomationObject AutomationVariant::ToObject() const {
    const VARIANT* value = &value_;
    // Looks through one level of by-reference VARIANT, the form that SetByReference produces.
    if (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal) value = value->pvarVal;
    IUnknown* unknown = nullptr;
    switch (value->vt) {
        case VT_DISPATCH: unknown = value->pdispVal; break;
        case VT_UNKNOWN: unknown = value->punkVal; break;
        case VT_BYREF | VT_DISPATCH: unknown = value->ppdispVal ? *value->ppdispVal : nullptr; break;
        case VT_BYREF | VT_UNKNOWN: unknown = value->ppunkVal ? *value->ppunkVal : nullptr; break;
        default: break;
    }
    IDispatch* dispatch = nullptr;
    // The reference that QueryInterface adds is the one the returned object owns. Non-object types
    // and interfaces without IDispatch give an empty object.
    if (!unknown || FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        return {};
    return AutomationObject(dispatch);
}

ByteData AutomationVariant::ToBytes() const {
    SAFEARRAY* array = nullptr;
    if (value_.vt == (VT_ARRAY | VT_UI1)) array = value_.parray;
    else if (value_.vt == (VT_BYREF | VT_ARRAY | VT_UI1) && value_.pparray) array = *value_.pparray;
    // Only one-dimensional byte arrays are read: bounds 0 to 3 give 4 bytes.
    if (!array || SafeArrayGetDim(array) != 1) return {};
    // With upper at -1 and lower at 0, a bound query that does not set both is caught by the upper
    // < lower test.
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)) ||
        upper < lower)
        return {};
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) return {};
    const auto* bytes = static_cast<const unsigned char*>(data);
    ByteData result(bytes, bytes + (static_cast<std::size_t>(upper - lower) + 1));
    SafeArrayUnaccessData(array);
    return result;
}

void AutomationVariant::Clear() {
    VariantClear(&value_);
    VariantInit(&value_);
}

// ---------------------------------------------------------------- services

bool AutomationCreate(AutomationObject& holder, const Text& progId) {
    const std::wstring wideProgId = TextToWide(progId);
    // An empty ProgID fails before any COM call is made.
    if (wideProgId.empty()) return false;
    CLSID classId;
    if (FAILED(CLSIDFromProgID(wideProgId.c_str(), &classId))) return false;

    ComReference<IUnknown> instance;
    HRESULT hr = CoCreateInstance(classId, nullptr, CLSCTX_SERVER, IID_IUnknown, instance.OutVoid());
    if (hr == E_INVALIDARG) {
        // Some classes refuse the remote server context that CLSCTX_SERVER includes.
        hr = CoCreateInstance(classId, nullptr,
                              CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                              IID_IUnknown, instance.OutVoid());
    }
    if (FAILED(hr) || !instance.Get()) return false;
    // OleRun puts the object in its running state. If it fails, instance releases the object and
    // creation fails.
    if (FAILED(OleRun(instance.Get()))) return false;

    ComReference<IDispatch> dispatch;
    if (FAILED(instance.Get()->QueryInterface(IID_IDispatch, dispatch.OutVoid())) || !dispatch.Get())
        return false;
    // Any object the holder had before is released.
    holder.Reset(dispatch.Detach());
    return true;
}

bool AutomationPutProperty(AutomationObject& holder, const Text& name, const AutomationVariant& value) {
    IDispatch* object = holder.Get();
    MemberBinding binding;
    if (!object || !BindMember(object, name, MemberUse::Put, binding)) return false;
    ArgumentSlots arguments(1);
    // A value that cannot be converted to the declared type fails the put before Invoke is called.
    if (!arguments.SetByValue(0, *value.Raw(), ArgumentType(binding, 0))) return false;
    return InvokeMember(object, binding.id, DISPATCH_PROPERTYPUT, arguments, nullptr);
}

AutomationVariant AutomationGetProperty(AutomationObject& holder, const Text& name,
                                        std::initializer_list<double> indexes) {
    AutomationVariant result;
    IDispatch* object = holder.Get();
    MemberBinding binding;
    if (!object || !BindMember(object, name, MemberUse::Get, binding)) return result;

    // The numbers are kept in their own vector so that the slots' shallow copies stay valid until
    // Invoke. VT_R8 values need no clearing.
    std::vector<VARIANT> numbers(indexes.size());
    ArgumentSlots arguments(indexes.size());
    std::size_t position = 0;
    for (double index : indexes) {
        VARIANT& number = numbers[position];
        VariantInit(&number);
        number.vt = VT_R8;
        number.dblVal = index;
        // If any index fails to convert, nothing is invoked and the result stays empty.
        if (!arguments.SetByValue(position, number, ArgumentType(binding, position))) return result;
        ++position;
    }
    // Collections may declare Item as a method rather than a property.
    InvokeMember(object, binding.id, DISPATCH_PROPERTYGET | DISPATCH_METHOD, arguments, result.Raw());
    return result;
}

AutomationVariant AutomationCallMethod(AutomationObject& holder, const Text& name,
                                       std::initializer_list<AutomationArgument> arguments) {
    AutomationVariant result;
    IDispatch* object = holder.Get();
    MemberBinding binding;
    if (!object || !BindMember(object, name, MemberUse::Call, binding)) return result;

    ArgumentSlots slots(arguments.size());
    std::size_t position = 0;
    for (const AutomationArgument& argument : arguments) {
        // A null argument fails the whole call before anything is invoked.
        if (!argument.value) return result;
        if (argument.byReference) {
            slots.SetByReference(position, *argument.value->Raw());
        } else if (!slots.SetByValue(position, *argument.value->Raw(), ArgumentType(binding, position))) {
            return result;
        }
        ++position;
    }
    // As with a get, a failed call returns an empty variant.
    InvokeMember(object, binding.id, DISPATCH_METHOD, slots, result.Raw());
    return result;
}

void AutomationRelease(AutomationObject& holder) { holder.Reset(); }

bool AutomationIsEmpty(const AutomationObject& holder) { return holder.Get() == nullptr; }
