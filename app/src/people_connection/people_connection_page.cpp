#include "people_connection/people_connection_page.h"

#include "api_client/orvel_api_client.h"
#include "people_connection/password_bullet_style.h"
#include "people_connection/people_server_address.h"
#include "people_connection/sign_in_memory.h"
#include "ui/busy_indicator.h"
#include "ui/glyph_icon.h"
#include "ui/icon_glyphs.h"
#include "ui/limited_text_field.h"
#include "ui/navigation_stack.h"
#include "ui/title_bar.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

PeopleConnectionPage::WorkforceScreenFactory PeopleConnectionPage::workforceScreenFactory;
OrvelApiClientOptions PeopleConnectionPage::clientOptions;

namespace {

constexpr int columnWidth = 560;

QLabel *textLabel(const QString &text, const char *textStyle, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setProperty("textStyle", QString::fromLatin1(textStyle));
    return label;
}

} // namespace

void PeopleConnectionPage::ClientRelease::operator()(OrvelApiClient *client) const
{
    client->dispose();
    delete client;
}

PeopleConnectionPage::PeopleConnectionPage(const QString &serverAddress, QWidget *parent)
    : Screen(parent)
{
    setObjectName(QStringLiteral("people-connection"));
    // A dark screen like the other site screens; the fields keep their light fill.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(0xFF071625));
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);
    setAutoFillBackground(true);
    TitleBar *bar = titleBar();
    bar->setTitle(tr("People"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("TitleBar { background-color: #071625; border-bottom: 1px solid #173B4E; }"
                                      "QLabel { color: #FFFFFF; }"));
    bar->backButton()->setIcon(glyphIcon(Glyph::ArrowBack, Qt::white));

    auto *scroll = new QScrollArea(body());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setObjectName(QStringLiteral("people-scroll"));
    // Not a Tab stop of its own (it shows no focus); a focused field scrolls into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The same dark scroll bar as the other dark screens.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea { background: #071625; }"
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
        "QScrollBar::handle:vertical { background: #2A4B60; border-radius: 3px; min-height: 32px; }"
        "QScrollBar::handle:vertical:hover { background: #345064; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    auto *outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("people-content"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#people-content { background-color: #071625; }"
                                          "QLabel { color: #C1D4DF; background: transparent; }"
                                          "QLabel[textStyle=\"labelSmall\"] { color: #91AABD; }"
                                          "QLabel[textStyle=\"headlineSmall\"] { color: #FFFFFF; }"));
    auto *centring = new QHBoxLayout(content);
    auto *column = new QWidget(content);
    column->setMaximumWidth(columnWidth);
    centring->addStretch(1);
    centring->addWidget(column, 100);
    centring->addStretch(1);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(20, 24, 20, 24);
    layout->setSpacing(12);
    layout->addWidget(textLabel(tr("PEOPLE & BADGES"), "labelSmall", column));
    layout->addWidget(textLabel(tr("Connect to the site server"), "headlineSmall", column));
    layout->addWidget(textLabel(tr("People and badge assignments belong on the site server. Sign in to "
                                   "manage names, companies and registered badge IDs. Existing local "
                                   "floor-worker lists are separate preview data."),
                                "bodyMedium", column));
    layout->addWidget(textLabel(tr("Badge discovery over USB or wireless is not connected in this "
                                   "preview. Registered badges can be assigned by their device ID."),
                                "bodyMedium", column));

    const auto field = [&](const QString &label, const char *identifier) {
        auto *field = new LimitedTextField(label, 0, column);
        field->lineEdit()->setObjectName(QString::fromLatin1(identifier));
        field->lineEdit()->setAccessibleName(label);
        layout->addWidget(field);
        QObject::connect(field->lineEdit(), &QLineEdit::returnPressed, this, [this] {
            if (!m_busy)
                connect();
        });
        return field;
    };
    m_server = field(tr("Server address"), "people-server");
    m_site = field(tr("Site ID"), "people-site");
    m_username = field(tr("Username"), "people-username");
    m_password = field(tr("Password"), "people-password");
    m_password->setObscured(true);
    m_password->lineEdit()->setStyle(new PasswordBulletStyle(m_password->lineEdit()));
    m_password->lineEdit()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData
                                                | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_server->lineEdit()->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    const QString configured = SignInMemory::signedInAddress().value_or(serverAddress);
    if (!PeopleServerAddress::isBuiltInDefault(configured))
        m_server->setText(configured);
    m_server->setPlaceholderText(QStringLiteral("https://people.example.com"));
    m_site->setPlaceholderText(tr("site ID"));
    const SignInMemory::Remembered remembered = SignInMemory::recall();
    m_site->setText(remembered.site);
    m_username->setText(remembered.username);

    m_errorLabel = new QLabel(column);
    m_errorLabel->setObjectName(QStringLiteral("people-error"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QStringLiteral("color: #FF8B85;"));
    layout->addWidget(m_errorLabel);

    m_signIn = new QPushButton(column);
    m_signIn->setObjectName(QStringLiteral("people-sign-in"));
    m_signIn->setDefault(true);
    // While signing in, a turning ring beside the button shows that
    // something is under way.
    m_busyIndicator = new BusyIndicator(column, 24);
    m_busyIndicator->setObjectName(QStringLiteral("people-busy"));
    m_busyIndicator->setAccessibleName(tr("Signing in"));
    m_busyIndicator->setColour(QColor(0xFF4AD5E9));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(12);
    buttonRow->addWidget(m_signIn, 1);
    buttonRow->addWidget(m_busyIndicator);
    layout->addLayout(buttonRow);
    layout->addStretch(1);
    QObject::connect(m_signIn, &QPushButton::clicked, this, [this] { connect(); });

    refresh();
}

// Releases the client held for the workforce screen (m_client).
PeopleConnectionPage::~PeopleConnectionPage() = default;

QCoro::Task<> PeopleConnectionPage::connect()
{
    if (m_busy)
        co_return;
    const std::optional<QString> address = PeopleServerAddress::check(m_server->text());
    if (!address) {
        setError(tr(invalidAddressMessage));
        co_return;
    }
    const QString siteId = m_site->text().trimmed();
    const QString username = m_username->text().trimmed();
    const QString password = m_password->text(); // sent exactly as typed
    if (siteId.isEmpty() || username.isEmpty() || password.isEmpty()) {
        setError(tr(missingInputMessage));
        co_return;
    }

    setError(std::nullopt);
    setBusy(true);
    QPointer<PeopleConnectionPage> self(this);
    // Owned by this coroutine until it is handed on, so that it is released
    // even when the screen is gone by the time the reply comes.
    OwnedClient client(new OrvelApiClient(*address, clientOptions));
    OrvelApiClient *const attempt = client.get();
    bool failed = false;
    try {
        OrvelApiClient::Json body = OrvelApiClient::Json::object();
        body["username"] = username.toStdString();
        body["password"] = password.toStdString();
        const OrvelApiClient::Json reply
            = co_await attempt->request(QStringLiteral("POST"), QStringLiteral("/api/auth/login"), body);
        const auto token = reply.find("token");
        if (token == reply.end() || !token->is_string() || token->get_ref<const std::string &>().empty())
            throw OrvelFormatFailure(QStringLiteral("Invalid sign-in response."));
        attempt->setToken(QString::fromStdString(token->get<std::string>()));

        if (!self || !self->navigation())
            co_return; // not shown any more: `client` is released here
        m_password->setText(QString());
        // Signed in: the address, site and user name are offered next time.
        SignInMemory::remember(*address, siteId, username);

        Screen *workforce = workforceScreenFactory
                                ? workforceScreenFactory(attempt, siteId, []() -> QCoro::Task<> { co_return; })
                                : nullptr;
        if (!workforce)
            throw std::runtime_error("No workforce screen to open");
        // The earlier client is released now; the new one is held for the
        // workforce screen.
        m_client = std::move(client);
        co_await navigation()->push(workforce);
    } catch (const std::exception &) {
        // What went wrong stays unsaid: the message covers every case.
        failed = true;
    }

    if (!self) {
        co_return;
    }
    if (failed) {
        if (m_client.get() == attempt)
            m_client.reset();
        client.reset();
        setError(tr(signInFailedMessage));
    }
    setBusy(false);
}

void PeopleConnectionPage::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

void PeopleConnectionPage::setError(const std::optional<QString> &error)
{
    m_error = error;
    refresh();
}

void PeopleConnectionPage::refresh()
{
    for (LimitedTextField *field : {m_server, m_site, m_username, m_password})
        field->setEnabled(!m_busy);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_signIn->setText(m_busy ? tr("Connecting…") : tr("Sign in to People"));
    m_signIn->setEnabled(!m_busy);
    // Busy, the button stays legible: the dimmed disabled look would hide
    // "Connecting…" on this dark page.
    m_signIn->setProperty("busy", m_busy);
    m_signIn->style()->unpolish(m_signIn);
    m_signIn->style()->polish(m_signIn);
    m_busyIndicator->setVisible(m_busy);
}

void PeopleConnectionPage::focusFirstEmptyField()
{
    for (LimitedTextField *field : {m_server, m_site, m_username, m_password}) {
        if (field->text().isEmpty() && field->isEnabled()) {
            field->lineEdit()->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    m_signIn->setFocus(Qt::OtherFocusReason);
}

void PeopleConnectionPage::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // Shown for the first time: typing starts in the first field still to
    // fill (the stack would otherwise pick the first Tab stop, the back button).
    if (!std::exchange(m_shown, true) && !m_busy)
        focusFirstEmptyField();
}

void PeopleConnectionPage::focusInEvent(QFocusEvent *event)
{
    // The screen itself holds the focus only in passing (while busy, or
    // given it by the stack): pass it on to the form.
    Screen::focusInEvent(event);
    if (!m_busy)
        focusFirstEmptyField();
}
