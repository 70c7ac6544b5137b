// Live binds of panes, sequence binds of windows and the control of sequences: the HYLA adapter does them all.
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

int CVavUzeice::getXWLiveBind(const tagTAVRINXWDisplayerID& stPane, tagTAVRINXWVideoSource& stSource)
{
    return m_oHylaPlus.getXWLiveBind(stPane, stSource);
}

int CVavUzeice::createXWLiveBind(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWVideoSource& stSource,
                                 std::uint32_t& udwLastChange)
{
    return m_oHylaPlus.createXWLiveBind(stPane, stSource, udwLastChange);
}

int CVavUzeice::deleteXWLiveBind(const tagTAVRINXWDisplayerID& stPane, std::uint32_t& udwLastChange)
{
    return m_oHylaPlus.deleteXWLiveBind(stPane, udwLastChange);
}

int CVavUzeice::findXWLiveBind(std::uint32_t udwTVWallID, CLiveBindSourceList& oList)
{
    return m_oHylaPlus.findXWLiveBind(udwTVWallID, oList);
}

int CVavUzeice::getXWSequenceBind(std::uint32_t udwTVWallID, tagTAVRINXWSequenceSourceList& stList)
{
    return m_oHylaPlus.getXWSequenceBind(udwTVWallID, stList);
}

int CVavUzeice::createXWSequenceBind(std::uint32_t udwTVWallID, const tagTAVRINXWSequenceSourceList& stList,
                                     std::uint32_t& udwLastChange)
{
    return m_oHylaPlus.createXWSequenceBind(udwTVWallID, stList, udwLastChange);
}

int CVavUzeice::deleteXWSequenceBind(std::uint32_t udwTVWallID, std::uint32_t udwWindowID, std::uint32_t& udwLastChange)
{
    return m_oHylaPlus.deleteXWSequenceBind(udwTVWallID, udwWindowID, udwLastChange);
}

int CVavUzeice::findXWSequenceBind(std::uint32_t udwTVWallID, CSequenceBindSourceList& oList)
{
    return m_oHylaPlus.findXWSequenceBind(udwTVWallID, oList);
}

int CVavUzeice::controlXWSequence(std::uint32_t udwTVWallID, std::uint32_t udwWindowID, std::uint32_t udwOperation)
{
    return m_oHylaPlus.controlXWSequence(udwTVWallID, udwWindowID, udwOperation);
}

int CVavUzeice::modifyXWSequenceInterval(std::uint32_t udwTVWallID, std::uint32_t udwWindowID,
                                         std::uint32_t udwSequenceInterval)
{
    return m_oHylaPlus.modifyXWSequenceInterval(udwTVWallID, udwWindowID, udwSequenceInterval);
}

int CVavUzeice::findXWSequenceStatus(std::uint32_t udwTVWallID, CSequenceStatusList& oList)
{
    return m_oHylaPlus.findXWSequenceStatus(udwTVWallID, oList);
}

} // namespace ns_OstrelDEV
