#pragma once
// The outputs of one online program and, at the same time, the evaluation
// context they share. It borrows the survey definitions, the controller's
// result buffers and the fired events from the program, so that the
// evaluation and the text composition find everything in one place. The
// program keeps the list of layout files in its settings ("Msg Count",
// "Msg_%02d").

#include "layout/CRynexShared.h"
#include "core/CKVETime.h"
#include "online/CRynexEncode.h"
#include "online/OnlineRecords.h"

#include <memory>
#include <string>
#include <vector>

class CHdrList;
class LayoutProject;
namespace Kve
{
class ISettingsProvider;
namespace Event
{
class CFiredEvent;
}
} // namespace Kve

class CRynexOutputList : public CRynexShared
{
public:
    CRynexOutputList();
    ~CRynexOutputList() override;

    /// Deletes every output and releases what the evaluation opened.
    void RemoveAll();
    CRynexEncode* AddEncode();
    /// Deletes the output at the index; std::invalid_argument outside the list.
    void RemoveEncode(int index);
    /// Exchanges two outputs; std::invalid_argument outside the list.
    void SwapOutputs(int first, int second);
    void CopyFrom(const CRynexOutputList& other);

    int GetSize() const { return static_cast<int>(outputs_.size()); }
    CRynexEncode* GetAt(int index) const;

    /// Stores the definitions (the evaluation reads them) and brings old
    /// record forms of the header list up to date.
    void SetDefinitions(CHdrList& headers, const CObjDefList& objectDefs, const CSysDefList& systemDefs,
                        const CObsDefList& observationDefs, const CNodeDefList& nodeDefs,
                        const CAdjDefList& adjustmentDefs, const CAnchorDefList& anchorDefs,
                        const CEsDtmDefList& echosounderDefs);
    /// The controller's result buffers in their slot order (adjustment,
    /// position filter, fix generation, line offset, multibeam, height
    /// aiding; the last two may be null) and the helper's fired events.
    void SetIpcBuffers(CIpcBlockBuffer* adjustment, CIpcBlockBuffer* posFilter, CIpcBlockBuffer* fixGen,
                       CIpcBlockBuffer* lineOffset, CIpcBlockBuffer* multibeamer, CIpcBlockBuffer* heightAiding,
                       const std::vector<Kve::Event::CFiredEvent>* firedEvents);

    /// Loads every output's layout file again; an output whose file no
    /// longer loads is removed. Fields are rebuilt by the next resolution.
    void ReloadLayouts();
    /// The outputs named in the settings; their layouts are not loaded yet.
    void LoadFromSettings(Kve::ISettingsProvider& settings, int layoutKind, const LayoutProject& project);
    void SaveToSettings(Kve::ISettingsProvider& settings) const;

    /// Binds every output's fields to its layout: rebuilds `Items` and
    /// assigns the JSON group paths.
    void ResolveItems();

    /// Fills every field of output `index` with its value at the reference
    /// time. std::invalid_argument outside the list, before anything
    /// changes. A group whose evaluation rejects its arguments is left
    /// without data and logged once.
    void EvaluateOutput(int index, const CKVETime& referenceTime, bool operandPass = false);

    const std::vector<Kve::Event::CFiredEvent>* FiredEvents = nullptr;
    /// The driver's settings records; null when the driver has none.
    const sFixingSettings* FixingSettings = nullptr;
    std::int32_t RecordingState = 0;

private:
    /// The items of the general, fixing and count categories; false for
    /// an id another category handles.
    bool EvaluateGeneralItem(CRynexEncode& output, CRynexItem& item, const CKVETime& referenceTime);
    void EvaluateFixingItem(CRynexItem& item);
    void ReportRejectedGroup(const CRynexItem& item, const char* what);

    std::vector<std::unique_ptr<CRynexEncode>> outputs_;
    /// Items whose rejected evaluation was logged already (by uid).
    std::vector<std::int32_t> reportedItems_;
};
