// The -lh5- encoder: LZ77 over an 8 KiB window (matches of 3 to 256 bytes)
// with the literal/length and position codes sent as canonical Huffman
// tables per block, in the bit layout every LHA decoder reads.
#include "platform/archive/lzh.h"

#include <algorithm>
#include <cstring>
#include <array>
#include <queue>
#include <vector>

namespace lzh {
namespace {

constexpr int kDicBit = 13;
constexpr int kDicSize = 1 << kDicBit;
constexpr int kMaxMatch = 256;
constexpr int kThreshold = 3;
constexpr int kNC = 255 + kMaxMatch + 2 - kThreshold;   // 510 literal/length codes
constexpr int kCBit = 9;
constexpr int kNT = 19;       // codes of the code-length table
constexpr int kTBit = 5;
constexpr int kNP = kDicBit + 1;
constexpr int kPBit = 4;
constexpr int kMaxCodeLen = 16;
constexpr int kBlockSymbols = 0x8000;

// Search effort close to gzip -6: chains of 128, a match of 128 ends the search,
// and a match of 16 or more is taken without looking one byte further.
constexpr int kMaxChain = 128;
constexpr int kNiceLength = 128;
constexpr int kLazyLimit = 16;
constexpr int kHashBits = 15;

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : m_out(out) {}
    void put(int nbits, uint32_t value)
    {
        if (nbits == 0)
            return;
        m_acc = (m_acc << nbits) | (value & ((1u << nbits) - 1));
        m_n += nbits;
        while (m_n >= 8) {
            m_n -= 8;
            m_out.push_back(uint8_t(m_acc >> m_n));
        }
    }
    void flush()
    {
        if (m_n > 0)
            m_out.push_back(uint8_t(m_acc << (8 - m_n)));
        m_n = 0;
        m_acc = 0;
    }

private:
    std::vector<uint8_t>& m_out;
    uint64_t m_acc = 0;
    int m_n = 0;
};

// Code lengths of at most kMaxCodeLen bits for the given counts: a Huffman
// tree, its counts halved until no code runs longer.
std::vector<uint8_t> makeLengths(std::vector<uint32_t> freq)
{
    const int n = int(freq.size());
    std::vector<uint8_t> len(n, 0);
    for (;;) {
        struct Node {
            uint64_t w;
            int left, right;
        };
        std::vector<Node> nodes;
        using Item = std::pair<uint64_t, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
        for (int i = 0; i < n; ++i) {
            if (freq[i]) {
                nodes.push_back({freq[i], -1, i});
                heap.push({freq[i], int(nodes.size()) - 1});
            }
        }
        if (nodes.size() < 2) {
            std::fill(len.begin(), len.end(), 0);
            return len;
        }
        while (heap.size() > 1) {
            const auto a = heap.top();
            heap.pop();
            const auto b = heap.top();
            heap.pop();
            nodes.push_back({a.first + b.first, a.second, b.second});
            heap.push({a.first + b.first, int(nodes.size()) - 1});
        }
        // Depths from the root down.
        std::vector<int> depth(nodes.size(), 0);
        int maxDepth = 0;
        for (int k = int(nodes.size()) - 1; k >= 0; --k) {
            if (nodes[k].left >= 0) {
                depth[nodes[k].left] = depth[k] + 1;
                depth[nodes[k].right] = depth[k] + 1;
            } else {
                len[nodes[k].right] = uint8_t(std::min(depth[k], 255));
                maxDepth = std::max(maxDepth, depth[k]);
            }
        }
        if (maxDepth <= kMaxCodeLen)
            return len;
        for (auto& f : freq)
            if (f)
                f = std::max<uint32_t>(1, f / 2);
    }
}

// Canonical codes: shorter codes first, symbols in order within a length.
std::vector<uint16_t> makeCodes(const std::vector<uint8_t>& len)
{
    std::array<int, kMaxCodeLen + 2> count{};
    for (uint8_t l : len)
        if (l)
            ++count[l];
    std::array<uint32_t, kMaxCodeLen + 2> next{};
    uint32_t code = 0;
    for (int bits = 1; bits <= kMaxCodeLen; ++bits) {
        next[bits] = code;
        code = (code + count[bits]) << 1;
    }
    std::vector<uint16_t> codes(len.size(), 0);
    for (size_t i = 0; i < len.size(); ++i)
        if (len[i])
            codes[i] = uint16_t(next[len[i]]++);
    return codes;
}

int usedCount(const std::vector<uint32_t>& freq, int* only)
{
    int used = 0;
    *only = 0;
    for (size_t i = 0; i < freq.size(); ++i)
        if (freq[i]) {
            ++used;
            *only = int(i);
        }
    return used;
}

void writePtLen(BitWriter& bw, const std::vector<uint8_t>& len, int nbit, int special)
{
    int n = int(len.size());
    while (n > 0 && len[n - 1] == 0)
        --n;
    bw.put(nbit, uint32_t(n));
    int i = 0;
    while (i < n) {
        const int k = len[i++];
        if (k <= 6)
            bw.put(3, uint32_t(k));
        else
            bw.put(k - 3, (1u << (k - 3)) - 2);
        if (i == special) {
            while (i < 6 && len[i] == 0)
                ++i;
            bw.put(2, uint32_t(i - 3));
        }
    }
}

int trimmedLength(const std::vector<uint8_t>& cLen)
{
    int n = kNC;
    while (n > 0 && cLen[n - 1] == 0)
        --n;
    return n;
}

// Walks the zero runs of the literal/length code lengths as they are sent,
// calling emit(t-symbol, extra bits, extra value) for each item.
template <typename Emit>
void walkCLen(const std::vector<uint8_t>& cLen, Emit emit)
{
    const int n = trimmedLength(cLen);
    int i = 0;
    while (i < n) {
        const int k = cLen[i++];
        if (k != 0) {
            emit(k + 2, 0, 0);
            continue;
        }
        int count = 1;
        while (i < n && cLen[i] == 0) {
            ++i;
            ++count;
        }
        if (count <= 2) {
            for (int j = 0; j < count; ++j)
                emit(0, 0, 0);
        } else if (count <= 18) {
            emit(1, 4, count - 3);
        } else if (count == 19) {
            emit(0, 0, 0);
            emit(1, 4, 15);
        } else {
            emit(2, kCBit, count - 20);
        }
    }
}

struct Symbol {
    uint16_t c;   // literal byte, or 256 + length - 3
    uint16_t p;   // distance - 1 for a match
};

int positionCode(int p)
{
    int c = 0;
    while (p) {
        ++c;
        p >>= 1;
    }
    return c;
}

void sendBlock(BitWriter& bw, const std::vector<Symbol>& syms)
{
    std::vector<uint32_t> cFreq(kNC, 0), pFreq(kNP, 0);
    for (const Symbol& s : syms) {
        ++cFreq[s.c];
        if (s.c >= 256)
            ++pFreq[positionCode(s.p)];
    }
    bw.put(16, uint32_t(syms.size()));

    int only = 0;
    std::vector<uint8_t> cLen(kNC, 0);
    std::vector<uint16_t> cCode(kNC, 0);
    if (usedCount(cFreq, &only) <= 1) {
        bw.put(kTBit, 0);
        bw.put(kTBit, 0);
        bw.put(kCBit, 0);
        bw.put(kCBit, uint32_t(only));
    } else {
        cLen = makeLengths(cFreq);
        cCode = makeCodes(cLen);
        std::vector<uint32_t> tFreq(kNT, 0);
        walkCLen(cLen, [&](int t, int, int) { ++tFreq[t]; });
        std::vector<uint8_t> tLen(kNT, 0);
        std::vector<uint16_t> tCode(kNT, 0);
        int tOnly = 0;
        if (usedCount(tFreq, &tOnly) <= 1) {
            bw.put(kTBit, 0);
            bw.put(kTBit, uint32_t(tOnly));
        } else {
            tLen = makeLengths(tFreq);
            tCode = makeCodes(tLen);
            writePtLen(bw, tLen, kTBit, 3);
        }
        bw.put(kCBit, uint32_t(trimmedLength(cLen)));
        walkCLen(cLen, [&](int t, int bits, int value) {
            bw.put(tLen[t], tCode[t]);
            bw.put(bits, uint32_t(value));
        });
    }

    std::vector<uint8_t> pLen(kNP, 0);
    std::vector<uint16_t> pCode(kNP, 0);
    int pOnly = 0;
    if (usedCount(pFreq, &pOnly) <= 1) {
        bw.put(kPBit, 0);
        bw.put(kPBit, uint32_t(pOnly));
    } else {
        pLen = makeLengths(pFreq);
        pCode = makeCodes(pLen);
        writePtLen(bw, pLen, kPBit, -1);
    }

    for (const Symbol& s : syms) {
        bw.put(cLen[s.c], cCode[s.c]);
        if (s.c >= 256) {
            const int pc = positionCode(s.p);
            bw.put(pLen[pc], pCode[pc]);
            if (pc > 1)
                bw.put(pc - 1, uint32_t(s.p) & ((1u << (pc - 1)) - 1));
        }
    }
}

// Hash chains over a sliding buffer: positions are offsets into the buffer,
// and sliding it by a whole number of windows moves every stored position
// back by the same amount, so the ring's slots keep their places.
class MatchFinder {
public:
    MatchFinder() : m_head(size_t(1) << kHashBits, -1), m_prev(size_t(kDicSize), -1) {}
    void setData(const uint8_t* d, int n)
    {
        m_d = d;
        m_n = n;
    }
    void insert(int pos)
    {
        if (pos + 2 >= m_n)
            return;
        const uint32_t h = hash(pos);
        m_prev[size_t(pos & (kDicSize - 1))] = m_head[h];
        m_head[h] = pos;
    }
    // Longest match for pos among the positions inserted so far.
    int find(int pos, int* dist, int chain) const
    {
        if (pos + 2 >= m_n)
            return 0;
        const int maxLen = std::min(kMaxMatch, m_n - pos);
        int best = kThreshold - 1;
        int cand = m_head[hash(pos)];
        const uint8_t* cur = m_d + pos;
        // The chain links live in a ring of one window: a link older than the
        // window, or one its slot no longer holds, ends the search.
        int last = pos;
        while (cand >= 0 && cand < last && chain-- > 0) {
            const int d = pos - cand;
            if (d > kDicSize)
                break;
            last = cand;
            const uint8_t* p = m_d + cand;
            if (p[best] == cur[best] && p[0] == cur[0] && p[1] == cur[1]) {
                int l = 2;
                while (l < maxLen && p[l] == cur[l])
                    ++l;
                if (l > best) {
                    best = l;
                    *dist = d;
                    if (l >= kNiceLength || l == maxLen)
                        break;
                }
            }
            cand = m_prev[size_t(cand & (kDicSize - 1))];
        }
        return best >= kThreshold ? best : 0;
    }
    // The buffer's first `delta` bytes (a multiple of the window) are gone.
    void slide(int delta)
    {
        auto back = [delta](int& p) { p = p >= delta ? p - delta : -1; };
        std::for_each(m_head.begin(), m_head.end(), back);
        std::for_each(m_prev.begin(), m_prev.end(), back);
    }

private:
    uint32_t hash(int pos) const
    {
        const uint32_t v = uint32_t(m_d[pos]) << 16 | uint32_t(m_d[pos + 1]) << 8 | m_d[pos + 2];
        return (v * 2654435761u) >> (32 - kHashBits);
    }
    const uint8_t* m_d = nullptr;
    int m_n = 0;
    std::vector<int> m_head;
    std::vector<int> m_prev;
};

// What one position looks at: the match there and the one a byte further.
constexpr int kLookahead = kMaxMatch + 2;
constexpr int kBufferSize = 1 << 18;

} // namespace

struct Lh5Encoder::State {
    std::vector<uint8_t> buf = std::vector<uint8_t>(size_t(kBufferSize));
    int filled = 0;
    int pos = 0;
    int curDist = 0;
    int curLen = 0;
    bool haveCur = false;
    MatchFinder mf;
    std::vector<Symbol> syms;
    std::vector<uint8_t> out;
    BitWriter bw{out};
    Sink sink;
    qint64 written = 0;

    void push(Symbol s)
    {
        syms.push_back(s);
        if (int(syms.size()) == kBlockSymbols) {
            sendBlock(bw, syms);
            syms.clear();
            drain();
        }
    }
    void drain()
    {
        if (out.empty())
            return;
        written += qint64(out.size());
        sink(reinterpret_cast<const char*>(out.data()), out.size());
        out.clear();
    }
    // Codes the buffered bytes as far as every position still sees its whole
    // lookahead; at the end, all of them.
    void run(bool atEnd)
    {
        const uint8_t* d = buf.data();
        const int n = filled;
        mf.setData(d, n);
        while (pos < n && (atEnd || n - pos >= kLookahead)) {
            if (!haveCur) {
                curLen = mf.find(pos, &curDist, kMaxChain);
                mf.insert(pos);
            }
            haveCur = false;
            if (curLen >= kThreshold && curLen < kLazyLimit && pos + 1 < n) {
                // A longer match one byte on is worth a literal first.
                int nextDist = 0;
                const int chain = curLen >= 8 ? kMaxChain / 4 : kMaxChain;
                const int nextLen = mf.find(pos + 1, &nextDist, chain);
                if (nextLen > curLen) {
                    push({d[pos], 0});
                    ++pos;
                    mf.insert(pos);
                    curLen = nextLen;
                    curDist = nextDist;
                    haveCur = true;
                    continue;
                }
            }
            if (curLen >= kThreshold) {
                push({uint16_t(256 + curLen - kThreshold), uint16_t(curDist - 1)});
                for (int k = 1; k < curLen; ++k)
                    mf.insert(pos + k);
                pos += curLen;
            } else {
                push({d[pos], 0});
                ++pos;
            }
        }
    }
};

Lh5Encoder::Lh5Encoder(Sink sink) : m(std::make_unique<State>())
{
    m->sink = std::move(sink);
    m->syms.reserve(kBlockSymbols);
}

Lh5Encoder::~Lh5Encoder() = default;

void Lh5Encoder::add(const char* data, size_t len)
{
    State& s = *m;
    while (len > 0) {
        if (s.filled == kBufferSize) {
            // Keep one window behind the current position; the slide is a
            // whole number of windows so the chain ring stays aligned.
            const int delta = (s.pos - kDicSize) & ~(kDicSize - 1);
            if (delta > 0) {
                std::memmove(s.buf.data(), s.buf.data() + delta, size_t(s.filled - delta));
                s.filled -= delta;
                s.pos -= delta;
                s.mf.slide(delta);
            }
        }
        const size_t take = std::min(len, size_t(kBufferSize - s.filled));
        std::memcpy(s.buf.data() + s.filled, data, take);
        s.filled += int(take);
        data += take;
        len -= take;
        s.run(false);
    }
}

qint64 Lh5Encoder::finish()
{
    State& s = *m;
    s.run(true);
    if (!s.syms.empty())
        sendBlock(s.bw, s.syms);
    s.syms.clear();
    s.bw.flush();
    s.drain();
    return s.written;
}

QByteArray EncodeLh5(const QByteArray& data)
{
    QByteArray packed;
    Lh5Encoder enc([&packed](const char* p, size_t n) { packed.append(p, qsizetype(n)); });
    enc.add(data.constData(), size_t(data.size()));
    enc.finish();
    return packed;
}

} // namespace lzh
