import { describe, expect, it } from 'vitest';
import * as OpenCC from 'opencc-js';
import { accountTexts } from './account';
import { adminTexts } from './admin';
import { adminContentTexts } from './adminContent';
import { adminPluginTexts } from './adminPlugins';
import { generalTexts } from './general';
import { hubTexts } from './hub';
import { managerTexts } from './manager';
import { marketTexts } from './market';
import { removalTexts } from './removal';
import { splitPairs } from './pairs';
import { settingsTexts } from './settings';
import { shellTexts } from './shell';

// The keys the interface reads, group by group.
const KEYS: Record<string, string> = {
  topbar: 'market hub node manager',
  common: 'soon cancel close retry settings support confirm loading empty notFound somethingWentWrong screenLoadFailed serverUnreachable',
  detail:
    'pluginNotFound installed install reinstall installing tags version currentVersion publisher overview pluginLanguage largeDownload largeDownloadMsg largeDownloadMsgNoSize downloadAnyway installFailed installedSuccess installedDraggableSuffix installingToast cannotInstall update updateAvailable installLanguageFor ariaDetail loadingPlugin',
  admin: 'unauthorized',
  hub: 'related openMarket replay storyInfo shotBy heroDesc readLatest archive featuredNote editorPick latestNotes moreFromHub viewArchive searchPosts closeArchive closeArticle nextStep findMatchingPlugins marketCtaDesc relatedPlugin relatedPluginDesc openRelatedPlugin storyRotation story storyPages showStory',
  market:
    'refreshed refreshFailed retry refreshing refreshCatalog typeLabel statusLabel sortLabel loadingCatalog loadFailed unexpectedError reloadCatalog noMatchTitle noMatchHint emptyTitle emptyHint view remove removing removed removeFailed removeConfirmTitle removeConfirmMsg',
  settings:
    'updates checkForUpdates update upToDate updateAvailable appPreferences theme darkGlass language keepInMenuBar on currentVersion status notifyLargeDownloads davinciPaths davinciPathsHint dctl_root lut_root powergrade_root scripts_root cancel notConfigured checking downloadingUpdate updateCheckFailed largeDownloadOn largeDownloadOff langChanged save set edit enterPath',
  updates: 'signInRequired',
  installed: 'filterByType filterByStatus sortBy failedReveal refreshFailed updateFailed',
  manager:
    'allFiles favorites update installed issues disabled archive totalInstalled needsAttention archivedPlaceholders openInFinder searchPlaceholder statusEnabled statusDisabled statusAttention statusError draggable draggableHint dirSuffix all sortName sortType sortSize sortDateAdded allDctl allLut allPowergrade kivotekSeries recent',
  support:
    'title close copiedId copyFailed reportCopied reportPrinted quickHelp quickHelpDesc installPaths guide supportId supportIdDesc copyId diagnostics diagnosticsDesc appHealth ready configured synced pending reportBundle notPrepared prepareReport accountEmail helpDiagnostics',
  coffee:
    'supportTitle supportDesc qrPlaceholder qrCode notConnected paymentData notCollected socialLinks socialDesc comingLater linksNotConnected',
  account:
    'signIn signOut adminConsole supportKivo menuTitle menu menuDesc clickToSignIn buyCoffee role tierAdmin tierUser tierSupporter tierFounder tierFree notSignedIn guest changePassword changeEmail changePhone levelZeroHint deleteAccount deleteAccountWarning deleteConfirm deletePasswordPlaceholder deletePasswordRequired deleteSuccess deleteFailed',
  adminUsers:
    'title desc searchPlaceholder allStatus statusActive statusDisabled colUser colRole colDownloads sectionStats statDownloads colJoined colStatus colActions roleAdmin roleUser view loading noResults noUsers loadFailed detailTitle detailClose sectionAccount fieldEmail fieldPhone fieldDisplayName fieldRegistered fieldLastActive fieldLastIp fieldRegion fieldTotp totpEnabled totpDisabled never emptyActivity sectionTimeline timelineType.track timelineType.audit makeAdmin removeAdmin disable enable confirmDisableTitle confirmDisableMessage confirmEnableTitle confirmEnableMessage confirmAdminTitle confirmAdminMessage actionFailed updated deleteAccount confirmDeleteTitle confirmDeleteMessage deleted exportCsv exported',
  auditLog:
    'title desc allTypes colTime colActor colAction colTarget colIp colChanges loading empty exportCsv exported anonymous actionFailed filterAction filterType',
  overview:
    'title desc totalUsers newUsers activeUsers downloads contentViews views totalEvents usersTrend usersTrendDesc topPlugins topPluginsDesc contentPerformance contentPerformanceDesc noData rangeToday rangeYesterday range3d range7d range30d rangeAll loadFailed',
  funnel:
    'title desc installed retention7 retention30 stepRegistered stepDownloaded stepInstalled stepActive exportCsv exported loadFailed',
  security:
    'title intro.phone intro.totp intro.level0 email phone authenticator notLinked enabled recovery.title recovery.phone recovery.totp recovery.level0.phone recovery.level0.auth recovery.level0.backup recovery.lost.phone recovery.lost.totp recovery.lost.level0 addEmail addPhone setupAuth disableAuth totpDisableHint totpDisabling totpDisable totpDisabled totpDisableEmpty totpDisableFailed changePasswordNeedsFactor',
  auth: 'close signIn signInSubtitle createAccount createAccountSubtitle resetPassword resetPasswordSubtitle changePassword changePasswordSubtitle changeEmail changeEmailSubtitle changePhone changePhoneSubtitle setupAuth setupAuthStep1 setupAuthStep2 setupAuthStep3 addBind addBindSubtitle displayName namePlaceholder emailOrPhone newEmail newPhone currentEmailCode currentPhoneCode phoneHint phonePlaceholder phoneOrEmailPlaceholder newPhonePlaceholder bindPhoneHint bindEmailHint currentPassword password newPassword passwordPlaceholder newPasswordPlaceholder confirmPassword confirmPlaceholder verificationCode authenticatorCode codePlaceholder authCodePlaceholder codeValidHint codeSentTo sendCode resendIn submitLogin submitRegister submitReset submitChangePassword submitChangeEmail submitChangePhone submitContinue submitEnableAuth submitDone submitAdd pleaseWait agreePrefix agreeTermsTitle agreeConnector agreePrivacyTitle agreePicsTitle agreePicsConnector ageConfirm agreeHint forgotPassword noAccount remembered alreadyHaveAccount createOne signInLink enterCode enterCurrentPassword passwordMismatch passwordTooShort rememberMe sessionExpired accountDisabled enterValidTarget enterValidEmail enterValidPhone enterOldCode enterNewCode codeSentCheck oldCodeSent noPhoneLinked noIdentifier noEmailLinked noPhoneLinkedShort enterCodeSentTo phoneCodeRequired authCodeRequired secondFactorNotice passwordReset levelZeroChangePassword phoneSecondFactorPlaceholder smsCodeSent codeSentToMasked enterCodeFromApp phoneCodeWillSend scanWithApp manualKey qrFailed sixDigitCode fromAuthApp saveBackupCodes saveBackupCodesHint',
};
const GROUP_SIZES: Record<string, number> = {
  topbar: 4, common: 13, detail: 25, admin: 1, hub: 26, market: 23, settings: 32, updates: 1,
  installed: 6, manager: 29, support: 25, coffee: 11, account: 28, adminUsers: 57, auditLog: 17,
  overview: 23, funnel: 12, security: 29, auth: 108,
};
// Read by the article popout, and the session store's failures; their texts are ours to choose.
const OWN_KEYS = ['hub.loadingArticle', 'auth.keyringNoAnswer', 'auth.keyringLocked'];
const ALL_TABLES = [generalTexts, accountTexts, adminTexts, adminContentTexts, adminPluginTexts, hubTexts, managerTexts, marketTexts, removalTexts, settingsTexts, shellTexts];
const expectedKeys = [
  ...Object.entries(KEYS).flatMap(([group, names]) => names.split(' ').map((name) => `${group}.${name}`)),
  ...OWN_KEYS,
];

describe('dictionaries', () => {
  const general = splitPairs(generalTexts);
  const account = splitPairs(accountTexts);

  it('lists every group with its full count of keys', () => {
    for (const [group, names] of Object.entries(KEYS)) {
      expect(names.split(' ').length, group).toBe(GROUP_SIZES[group]);
    }
  });

  it('defines exactly the read keys in both languages', () => {
    for (const lang of ['en', 'zh'] as const) {
      const keys = [...Object.keys(general[lang]), ...Object.keys(account[lang])];
      expect(new Set(keys).size, 'a key is in both dictionaries').toBe(keys.length);
      expect([...keys].sort()).toEqual([...expectedKeys].sort());
    }
  });

  it('splits the groups between the general and the account dictionary', () => {
    const accountGroups = new Set(Object.keys(account.en).map((k) => k.split('.')[0]));
    expect([...accountGroups].sort()).toEqual(['account', 'auth', 'security']);
    expect(Object.keys(general.en).some((k) => k.startsWith('auth.') || k.startsWith('security.'))).toBe(false);
  });

  it('has a non-empty text and the same placeholders in both languages', () => {
    for (const [key, [en, zh]] of ALL_TABLES.flatMap((table) => Object.entries(table))) {
      expect(en.trim(), key).not.toBe('');
      expect(zh.trim(), key).not.toBe('');
      const holes = (text: string) => (text.match(/\{[a-z]+\}/g) ?? []).sort();
      expect(holes(zh), key).toEqual(holes(en));
    }
  });

  it('quotes a name in Chinese one way: “name”', () => {
    const straight = ALL_TABLES.flatMap((table) => Object.entries(table).filter(([, [, zh]]) => /"\{\w+\}"/.test(zh)).map(([key, [, zh]]) => `${key}: ${zh}`));
    expect(straight).toEqual([]);
  });

  it('writes Chinese in simplified characters', () => {
    const toSimplified = OpenCC.Converter({ from: 't', to: 'cn' });
    const traditional = ALL_TABLES.flatMap((table) => Object.entries(table).filter(([, [, zh]]) => toSimplified(zh) !== zh).map(([key, [, zh]]) => `${key}: ${zh}`));
    expect(traditional).toEqual([]);
  });

  it('holds no placeholder where a view shows the text unfilled', () => {
    const all = { ...generalTexts, ...accountTexts };
    // The Manager and the detail view show these toasts as they are.
    for (const key of ['market.removing', 'market.removed', 'market.removeFailed']) {
      expect(all[key].join(' '), key).not.toMatch(/\{[a-z]+\}/);
    }
  });

  it.each([
    ['topbar.node', 'KORVA+', 'KORVA+'],
    ['topbar.hub', 'Hub', 'Hub'],
    ['topbar.market', 'Market', 'Market'],
    ['topbar.manager', 'Manager', 'Manager'],
    ['auth.passwordTooShort', 'Password must be at least 8 characters with both letters and numbers.', '密码至少 8 位，且同时包含字母和数字。'],
    ['auth.sessionExpired', 'Your session has expired. Please sign in again.', '登录已过期，请重新登录。'],
    ['auth.accountDisabled', 'This account has been disabled.', '账号已停用。'],
    ['auth.rememberMe', 'Keep me signed in for 30 days', '30 天内保持登录'],
    ['auth.resendIn', 'Resend in {s}s', '{s} 秒后重发'],
    ['auth.codeSentTo', 'Code sent to {target}.', '验证码已发送到 {target}。'],
    ['auth.addBind', 'Add {label}', '绑定{label}'],
    ['auth.submitAdd', 'Add {label}', '绑定{label}'],
    ['detail.largeDownloadMsg', 'This package is about {size}. Downloading it uses bandwidth — continue?', '此包约 {size}。下载会消耗流量——继续吗？'],
    ['settings.langChanged', 'Language set to English', '语言已切换为中文'],
    ['admin.unauthorized', 'Admin access required.', '需要管理员权限。'],
    ['market.refreshCatalog', 'Refresh catalog', '刷新目录'],
    ['adminUsers.timelineType.track', 'Event', '事件'],
    ['adminUsers.timelineType.audit', 'Audit', '审计'],
    // English texts the views quote by key.
    ['detail.installing', 'Installing...', '安装中...'],
    ['updates.signInRequired', 'Sign in to check for updates', '请登录后检查更新'],
    ['manager.allFiles', 'All Files', '全部文件'],
    ['manager.favorites', 'Favorites', '收藏'],
    ['manager.openInFinder', 'Open in Files', '在文件管理器中打开'],
  ])('%s reads as fixed', (key, en, zh) => {
    const all = { ...generalTexts, ...accountTexts };
    expect(all[key]).toEqual([en, zh]);
  });
});
