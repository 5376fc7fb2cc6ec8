#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <mutex>
#include <string>
#include <vector>

namespace orvtest {

// Every Qt message while it lives (category, type and text), from any thread; the handler that
// was installed before it comes back at its end. One at a time.
class MessageCapture {
public:
    struct Message {
        std::string strCategory;
        QtMsgType type;
        std::string strText;
    };

    MessageCapture() {
        std::lock_guard<std::mutex> lock(mutex());
        messages().clear();
        m_previous = qInstallMessageHandler(&MessageCapture::Handler);
    }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    // The texts of the messages of `szCategory` and `type`, in order.
    std::vector<std::string> texts(const char* szCategory, QtMsgType type) const {
        return select(szCategory, [type](const Message& message) { return message.type == type; });
    }
    // The texts of every message of `szCategory`, in order.
    std::vector<std::string> texts(const char* szCategory) const {
        return select(szCategory, [](const Message&) { return true; });
    }

private:
    template <class Keep>
    std::vector<std::string> select(const char* szCategory, Keep keep) const {
        std::lock_guard<std::mutex> lock(mutex());
        std::vector<std::string> vTexts;
        for (const Message& message : messages()) {
            if (message.strCategory == szCategory && keep(message)) vTexts.push_back(message.strText);
        }
        return vTexts;
    }
    static std::mutex& mutex() {
        static std::mutex s_mutex;
        return s_mutex;
    }
    static std::vector<Message>& messages() {
        static std::vector<Message> s_vMessages;
        return s_vMessages;
    }
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& strText) {
        std::lock_guard<std::mutex> lock(mutex());
        messages().push_back(
            {context.category != nullptr ? context.category : "", type, strText.toStdString()});
    }

    QtMessageHandler m_previous;
};

}  // namespace orvtest
