// Reading a fuzzer's input: a few leading bytes choose what is done, the rest is the text from outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CFuzzInput {
public:
    CFuzzInput(const std::uint8_t* pucData, std::size_t uiSize) : m_pucData(pucData), m_uiSize(uiSize) {}

    /** The next byte, or 0 once the input is used up. */
    std::uint8_t byte() { return m_uiPos < m_uiSize ? m_pucData[m_uiPos++] : 0; }
    /** The next `uiCount` bytes, or as many as are left. */
    std::string take(std::size_t uiCount)
    {
        const std::size_t uiTaken = uiCount < left() ? uiCount : left();
        std::string strTaken(reinterpret_cast<const char*>(m_pucData) + m_uiPos, uiTaken);
        m_uiPos += uiTaken;
        return strTaken;
    }
    /** Everything not yet read, as a text (it may hold zero bytes). */
    std::string rest()
    {
        std::string strRest(reinterpret_cast<const char*>(m_pucData) + m_uiPos, m_uiSize - m_uiPos);
        m_uiPos = m_uiSize;
        return strRest;
    }
    std::size_t left() const { return m_uiSize - m_uiPos; }

private:
    const std::uint8_t* m_pucData;
    std::size_t m_uiSize;
    std::size_t m_uiPos = 0;
};
