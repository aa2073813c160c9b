// The stand-in's content when the seed brings none: a few entries of each
// kind (a video, a scheduled one, an external link) and the three positions
// of marketing placements. A seed key contentEntries / marketingPlacements
// (an empty list included) replaces them.
const day = 24 * 3600 * 1000;
const isoDaysFromNow = (n) => new Date(Date.now() + n * day).toISOString();

export function defaultContentEntries() {
  return [
    {
      id: 'ce-1',
      slug: 'server-grain-study',
      title: 'Grain study: matching 16 mm texture',
      summary: 'How to size grain for UHD delivery without losing the look on phones.',
      type: 'tutorial',
      targetUrl: 'https://docs.kivo.test/grain-study',
      kicker: 'Tutorial',
      readTime: '6 min read',
      tone: 'teal',
      visual: 'curves',
      thumbnailUrl: '/hub-samples/cinema-street-two.jpg',
      isPublished: true,
      startsAt: null,
      createdAt: isoDaysFromNow(-2),
      blocks: [
        { type: 'heading', level: 2, text: '颗粒大小与交付分辨率' },
        { type: 'paragraph', text: '颗粒应当放在最后一个风格节点，并随输出分辨率调整大小。' },
        { type: 'list', ordered: true, items: ['先确定交付分辨率', '再调整颗粒大小', '最后在手机上检查'] },
      ],
      blocksEn: [
        { type: 'heading', level: 2, text: 'Grain size and delivery resolution' },
        { type: 'paragraph', text: 'Grain goes on the last look node and is sized for the delivery resolution.' },
        { type: 'list', ordered: true, items: ['Settle the delivery resolution', 'Then size the grain', 'Check on a phone last'] },
      ],
      notionUrlEn: 'https://docs.kivo.test/en/grain-study',
      placements: { 'hub feature': { active: true, style: 'standard' }, 'hub card 2': { active: true } },
      crop: '{"x": 50, "y": 40, "zoom": 1}',
      showInOverview: true,
      relatedPluginIds: ['film-grain-pro'],
      sortOrder: 10,
    },
    {
      id: 'ce-2',
      slug: 'server-night-city-clip',
      title: 'Night city, graded in one pass',
      summary: 'A short clip: tungsten street lights held warm while the sky stays clean.',
      type: 'news',
      targetUrl: 'https://www.bilibili.com/video/BVhubclip0001',
      kicker: 'Curation',
      readTime: '1 min watch',
      tone: 'blue',
      visual: 'cinema',
      thumbnailUrl: '/hub-samples/fitness-gym-wide.jpg',
      isPublished: true,
      startsAt: null,
      createdAt: isoDaysFromNow(-1),
      blocks: null,
      videoUrl: 'https://www.bilibili.com/video/BVhubclip0001',
      videoDurationSec: 6,
      videoAspect: '{"preset": "16:9", "zoom": 1, "x": 50, "y": 50}',
      curatedBy: 'Lin Qiao',
      cardCredit: 'Shot by Lin Qiao',
      videoJump: false,
      posterMode: 'image',
      placements: { 'hub feature': { active: true, style: 'cover' } },
      showInOverview: true,
      sortOrder: 10,
    },
    {
      id: 'ce-3',
      slug: 'server-support-folders',
      title: 'Where installs go on Linux',
      summary: 'The folders the manager writes to, and how to move them.',
      type: 'support',
      targetUrl: 'https://docs.kivo.test/folders',
      isPublished: true,
      createdAt: isoDaysFromNow(-5),
      placements: {},
      showInOverview: true,
      sortOrder: 100,
    },
    {
      id: 'ce-4',
      slug: 'server-scheduled-release',
      title: 'Coming tomorrow: version 0.3',
      summary: 'The next release, scheduled.',
      type: 'news',
      targetUrl: 'https://docs.kivo.test/0.3',
      isPublished: true,
      startsAt: isoDaysFromNow(1),
      placements: { 'market side 1': { active: true }, 'hub card 1': { active: true } },
      sortOrder: 31,
    },
    {
      id: 'ce-5',
      slug: 'server-external-lut-pack',
      title: 'A free LUT pack from the community',
      summary: 'Hosted elsewhere; opens in your browser.',
      type: 'external_link',
      targetUrl: 'https://example.com/lut-pack',
      isPublished: true,
      createdAt: isoDaysFromNow(-8),
      placements: {},
      showInOverview: true,
      sortOrder: 100,
    },
  ];
}

export function defaultMarketingPlacements() {
  const row = (placementKey, position, title, sortOrder) => ({
    placementKey,
    position,
    title,
    subtitle: '',
    imageUrl: '/hub-samples/tool-cst709.jpg',
    targetUrl: 'https://docs.kivo.test/' + placementKey,
    isActive: true,
    sortOrder,
  });
  return [
    row('catalog-top-1', 'catalog_top', 'New in the catalogue', 1),
    row('feed-1', 'content_feed', 'Read the Hub', 1),
    row('sidebar-1', 'sidebar', 'Support the makers', 1),
  ];
}
